#pragma once
// Which simulator object serves the services of a host context (the service
// table the bundle passes back to every service call): one registry per
// kind of object, so several hosts in one test program stay apart.
#include <map>
#include <mutex>

namespace hostsim {

template <class T>
class ServiceRegistry {
public:
    static void Bind(void* i_context, T* i_object)
    {
        std::lock_guard<std::mutex> guard(Lock());
        Objects()[i_context] = i_object;
    }
    // Forgets the binding when it is still this object's.
    static void Unbind(void* i_context, const T* i_object)
    {
        std::lock_guard<std::mutex> guard(Lock());
        const auto it = Objects().find(i_context);
        if (it != Objects().end() && it->second == i_object)
            Objects().erase(it);
    }
    static T* Find(void* i_context)
    {
        std::lock_guard<std::mutex> guard(Lock());
        const auto it = Objects().find(i_context);
        return it == Objects().end() ? nullptr : it->second;
    }

private:
    static std::mutex& Lock()
    {
        static std::mutex lock;
        return lock;
    }
    static std::map<void*, T*>& Objects()
    {
        static std::map<void*, T*> objects;
        return objects;
    }
};

} // namespace hostsim
