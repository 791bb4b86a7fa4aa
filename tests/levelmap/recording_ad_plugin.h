#pragma once
// An ad plugin that only writes down what the game asks of it, as "op placement"
// words ("cache home", "show gameover", "available home", "listener"), and keeps the
// listener it was given so a test can make the plugin call back.

#include <string>
#include <vector>

#include "engine/ad_plugin.h"

namespace test_support {

class RecordingAdPlugin : public engine::AdPlugin {
public:
    void init() override { calls.push_back("init"); }
    void setListener(engine::AdListener* l) override {
        listener = l;
        calls.push_back(l ? "listener" : "listener cleared");
    }
    void cache(const std::string& name) override { calls.push_back("cache " + name); }
    void show(const std::string& name) override { calls.push_back("show " + name); }
    bool isAvailable(const std::string& name) override {
        calls.push_back("available " + name);
        return available;
    }

    // Calls whose placement is name, plus every listener installation, in order.
    std::vector<std::string> callsAbout(const std::string& name) const {
        std::vector<std::string> out;
        for (const std::string& c : calls) {
            if (c == "listener" || c.ends_with(" " + name)) out.push_back(c);
        }
        return out;
    }
    bool anyAbout(const std::string& name) const {
        for (const std::string& c : calls)
            if (c.ends_with(" " + name)) return true;
        return false;
    }

    std::vector<std::string> calls;
    engine::AdListener* listener = nullptr;
    bool available = false;
};

}  // namespace test_support
