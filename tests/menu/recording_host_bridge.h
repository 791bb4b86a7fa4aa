#pragma once
// A host bridge that knows the methods it is given and writes down every look-up,
// call and release, as "find CLASS NAME SIG", "call NAME", "release NAME".

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/host_bridge.h"

namespace test_support {

class RecordingHostBridge : public engine::HostBridge {
public:
    explicit RecordingHostBridge(std::set<std::string> methods = {}) : methods_(std::move(methods)) {}

    engine::HostMethodRef findStaticMethod(const std::string& classPath, const std::string& name,
                                           const std::string& signature) override {
        calls.push_back("find " + classPath + " " + name + " " + signature);
        if (!methods_.contains(name) || signature != "()V") return {};
        const int handle = static_cast<int>(names_.size()) + 1;
        names_[handle] = name;
        return engine::HostMethodRef{handle};
    }
    void callStaticVoidMethod(const engine::HostMethodRef& method) override {
        calls.push_back("call " + nameOf(method));
    }
    void releaseClassRef(const engine::HostMethodRef& method) override {
        calls.push_back("release " + nameOf(method));
    }

    void setMethods(std::set<std::string> methods) { methods_ = std::move(methods); }

    std::vector<std::string> calls;

private:
    std::string nameOf(const engine::HostMethodRef& m) const {
        const auto it = names_.find(m.handle);
        return it == names_.end() ? "<unknown>" : it->second;
    }

    std::set<std::string> methods_;
    std::map<int, std::string> names_;
};

}  // namespace test_support
