// Weak handles to scene objects and components.
//
// A Ref reads as empty once its target has been removed (removal takes effect at the end of
// the frame in which it was asked for). Game code keeps Refs, never raw pointers, across
// frames. A raw pointer from Ref::get() is valid until the end of the current frame.
#pragma once

#include <memory>

#include "platform/engine/ObjectArena.h"

namespace sky {

/// Base of everything a Ref can point at: owns the lifeline that Refs watch.
class Trackable {
  public:
    // The lifeline sits next to its object: copying a Ref writes its counts.
    Trackable() : life_(std::allocate_shared<char>(arena::Allocator<char>{}, 0)) {}
    Trackable(const Trackable&) = delete;
    Trackable& operator=(const Trackable&) = delete;
    virtual ~Trackable() = default;
    SKY_ARENA_ALLOCATED(::sky::arena::Region::General)

  protected:
    template <class T>
    friend class Ref;
    std::shared_ptr<char> life_;
};

template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) {  // NOLINT: implicit, so `Ref<Web> w = &web;` reads naturally
        if (target) {
            life_ = static_cast<const Trackable*>(target)->life_;
            ptr_ = target;
        }
    }
    Ref(T& target) : Ref(&target) {}
    template <class U>
    Ref(const Ref<U>& other) : life_(other.life_), ptr_(other.ptr_) {}

    /// The target, or nullptr once it is gone. Do not store the pointer past this frame.
    T* get() const { return life_.expired() ? nullptr : ptr_; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    void reset() {
        life_.reset();
        ptr_ = nullptr;
    }
    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }

  private:
    template <class U>
    friend class Ref;
    std::weak_ptr<char> life_;
    T* ptr_ = nullptr;
};

}  // namespace sky
