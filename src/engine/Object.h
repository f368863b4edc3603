#pragma once

#include <string>
#include <utility>

namespace engine {

// Base of engine objects. The scene owns them through std::shared_ptr; destroying one
// marks it at once and the scene frees it later, so handles must check both.
class Object {
public:
    Object() = default;
    explicit Object(std::string name) : name_(std::move(name)) {}
    virtual ~Object() = default;

    // Identity objects: a copy would be a different object with the same name.
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    bool isDestroyed() const { return destroyed_; }

    const std::string& name() const { return name_; }
    void name(std::string value) { name_ = std::move(value); }

protected:
    void MarkDestroyed() { destroyed_ = true; }

private:
    std::string name_;
    bool destroyed_ = false;
};

}  // namespace engine
