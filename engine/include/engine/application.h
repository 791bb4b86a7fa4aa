#pragma once
// The application object: the one place the host's lifecycle reaches the game.

namespace engine {

class Application {
public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The application constructed last (null when there is none).
    static Application* instance();

    // Called before the drawing surface is made; hand attributes to the director.
    virtual void initSurfaceAttributes() {}
    // Called once when launching has finished; returns true.
    virtual bool onLaunchFinished() = 0;
    // The app left the screen / is coming back.
    virtual void onEnteredBackground() {}
    virtual void onWillEnterForeground() {}
};

}  // namespace engine
