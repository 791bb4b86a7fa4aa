#pragma once
// An advert host whose adverts cover the whole window. While one is up the app is
// already in the background (the advert sent it there and brings it back when it is
// closed), so the window leaves the lifecycle calls to it.

class AdvertCover {
public:
    virtual ~AdvertCover() = default;
    virtual bool isShowing() const = 0;
};
