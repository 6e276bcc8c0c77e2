#pragma once
// Carried by a component of every pooled object: the pool reads its keys and tells it when it is reused.
namespace Tovik {

class IPooledObject {
public:
    virtual ~IPooledObject() = default;
    virtual int categoryType() const = 0;
    virtual int entityType() const = 0;
    // For the object's own use; the pool never calls it.
    virtual void release() = 0;
    // Called by the pool when an available object is handed out again.
    virtual void prepareForReuse() = 0;
};

}  // namespace Tovik
