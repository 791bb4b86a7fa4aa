#pragma once
// The host bridge as the game sees it in a headless run: each method look-up goes to
// the real bridge and into the trace as one `bridge` event (method, found). Calling and
// releasing the method found are passed on untraced: the event already stands for
// the whole call, and a failed look-up is never called.

#include <string>

#include "engine/headless/trace.h"
#include "engine/host_bridge.h"

namespace engine::headless {

class TracedHostBridge : public HostBridge {
public:
    // inner is not owned and must outlive this object.
    TracedHostBridge(HostBridge& inner, Trace& trace) : inner_(inner), trace_(trace) {}

    HostMethodRef findStaticMethod(const std::string& classPath, const std::string& name,
                                   const std::string& signature) override;
    void callStaticVoidMethod(const HostMethodRef& method) override { inner_.callStaticVoidMethod(method); }
    void releaseClassRef(const HostMethodRef& method) override { inner_.releaseClassRef(method); }

private:
    HostBridge& inner_;
    Trace& trace_;
};

}  // namespace engine::headless
