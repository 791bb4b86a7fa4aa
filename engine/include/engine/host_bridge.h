#pragma once
// Static calls into the host app: look a method up by class path, name and signature,
// call it, release the reference the look-up returned.

#include <string>

namespace engine {

struct HostMethodRef {
    int handle = 0;  // 0: nothing found
    explicit operator bool() const { return handle != 0; }
};

class HostBridge {
public:
    virtual ~HostBridge() = default;
    // An empty ref when the host has no such static method.
    virtual HostMethodRef findStaticMethod(const std::string& classPath, const std::string& name,
                                           const std::string& signature) = 0;
    // Calls a static method without arguments or result.
    virtual void callStaticVoidMethod(const HostMethodRef& method) = 0;
    virtual void releaseClassRef(const HostMethodRef& method) = 0;
};

// A host with no methods at all (the default).
class NoHostBridge : public HostBridge {
public:
    HostMethodRef findStaticMethod(const std::string&, const std::string&, const std::string&) override {
        return {};
    }
    void callStaticVoidMethod(const HostMethodRef&) override {}
    void releaseClassRef(const HostMethodRef&) override {}
};

}  // namespace engine
