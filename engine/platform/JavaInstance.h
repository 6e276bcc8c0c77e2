#pragma once
// A Java object on the modelled phone (AndroidDevice.h): its class and what its toString() shows.
// The bridge holds it through references that are released one by one, as JNI global references are.
#include <memory>
#include <string>

namespace engine::android {

class JavaInstance {
public:
    explicit JavaInstance(std::string className);
    virtual ~JavaInstance() = default;
    JavaInstance(const JavaInstance&) = delete;
    JavaInstance& operator=(const JavaInstance&) = delete;

    const std::string& className() const { return _className; }
    // java.lang.Object's form, "android.os.Vibrator@1b"; classes with their own form override it.
    virtual std::string toString() const;

private:
    std::string _className;
    unsigned _identity;
};

struct JavaReference {
    std::shared_ptr<JavaInstance> instance;
    bool released = false;
};

}  // namespace engine::android
