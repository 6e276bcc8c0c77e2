#pragma once
// The one error type of the content module: a file, a serialized text or a field access that does not fit.
// Messages begin with "[Class::method]" and name the file and the place where one is known.
#include <stdexcept>
#include <string>

namespace engine::content {

class ContentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace engine::content
