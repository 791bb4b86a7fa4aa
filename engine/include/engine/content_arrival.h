#pragma once
// Content that may arrive after the game has started: a browser fetches the later
// levels' pictures and sounds while the first level plays. The game numbers the parts
// (its levels); the host knows which of its files hold each part. The default host has
// every part from the start.

namespace engine {

class ContentArrival {
public:
    virtual ~ContentArrival() = default;
    // How much of part's files are here, from 0 to 1; exactly 1 once all of them are.
    virtual float arrived(int part) const = 0;
};

// Every part is here (the desktop and the headless runner).
class AllContentHere : public ContentArrival {
public:
    float arrived(int) const override { return 1.0f; }
};

}  // namespace engine
