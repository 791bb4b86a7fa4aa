#pragma once
// The application object: the game's one contact with the host's lifecycle. At launch
// it classifies the window, sets the frame rate, the search path and the 1024 x 768
// design canvas, and runs the splash. In the background the frame loop stops and both
// volumes go to 0; coming back restores them (to the grown-ups' music and effects
// levels) only while the sound switch is on.

#include "engine/application.h"

class GameApp : public engine::Application {
public:
    GameApp();
    ~GameApp() override;

    bool onLaunchFinished() override;
    void onEnteredBackground() override;
    void onWillEnterForeground() override;
    void initSurfaceAttributes() override;
};
