/*
 * Forwards static method look-ups to an inner bridge and traces each one, found or not, returning
 * the inner result unchanged.
 */
#include "engine/headless/traced_host_bridge.h"

namespace engine::headless {

HostMethodRef TracedHostBridge::findStaticMethod(const std::string& classPath, const std::string& name,
                                                 const std::string& signature) {
    // Looked up before tracing because the record's "found" field needs the result.
    const HostMethodRef ref = inner_.findStaticMethod(classPath, name, signature);
    trace_.emit("bridge", {textField("method", name), boolField("found", static_cast<bool>(ref)),
                           textField("class", classPath), textField("signature", signature)});
    return ref;
}

}  // namespace engine::headless
