/*
 * Publishes the most recently constructed Application through a global pointer, which becomes null
 * when that object is destroyed.
 */
#include "engine/application.h"

namespace engine {

namespace {
Application* g_instance = nullptr;
}  // namespace

Application::Application() { g_instance = this; }

Application::~Application() {
    if (g_instance == this) g_instance = nullptr;
}

Application* Application::instance() { return g_instance; }

}  // namespace engine
