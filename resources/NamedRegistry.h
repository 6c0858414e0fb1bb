// Objects found by name: ordered (name, object) entries, exact case-sensitive lookup, first match wins.
#pragma once

#include <cstddef>
#include <cstring>
#include <vector>

#include "platform/notice/Notice.h"

namespace resources {

// Owns its objects and gives them back with `Release` (a function object taking T*) in load order, when
// released or destroyed. Names are the callers' texts, kept by reference: they must outlive the registry
// (every load list is made of string literals). A name may be registered twice; lookups find the first.
template <class T, class Release>
class NamedRegistry {
  public:
    NamedRegistry() = default;
    ~NamedRegistry() { release(); }
    NamedRegistry(const NamedRegistry&) = delete;
    NamedRegistry& operator=(const NamedRegistry&) = delete;

    // The first object registered under exactly this name; null after a "No Match" notice naming it.
    T* find(const char* name) const {
        for (size_t i = 0; name && i < names_.size(); ++i) {
            if (std::strcmp(names_[i], name) == 0) return objects_[i];
        }
        platform::showNotice("No Match", name ? name : "(null)");
        return nullptr;
    }

    size_t size() const { return names_.size(); }
    const char* nameAt(size_t i) const { return names_[i]; }
    T* objectAt(size_t i) const { return objects_[i]; }

    // Takes ownership of `object` and puts it under `name`: in place of the object of the first entry of
    // that name, which is given back, or as a new last entry when no entry has the name. For live editing,
    // which reloads a file under the name it was loaded as. `name` must outlive the registry, as in append.
    void replace(const char* name, T* object) {
        for (size_t i = 0; i < names_.size(); ++i) {
            if (std::strcmp(names_[i], name) == 0) {
                T* old = objects_[i];
                objects_[i] = object;
                Release()(old);
                return;
            }
        }
        append(name, object);
    }

    // Gives back every object in load order and empties the registry.
    void release() {
        for (T* object : objects_) Release()(object);
        names_.clear();
        objects_.clear();
    }

  protected:
    // Takes ownership of `object`.
    void append(const char* name, T* object) {
        names_.push_back(name);
        objects_.push_back(object);
    }

  private:
    std::vector<const char*> names_;
    std::vector<T*> objects_;
};

// Release for device objects: drops the registry's reference.
struct ReleaseReference {
    template <class T>
    void operator()(T* object) const {
        if (object) object->release();
    }
};

}  // namespace resources
