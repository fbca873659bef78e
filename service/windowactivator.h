#pragma once

class DraggableQuickView;

// Raises a view and asks the window system to give it the focus.
class WindowActivator {
public:
    explicit WindowActivator(DraggableQuickView *view);

    void raiseAndActivate();
    void showRaiseAndActivate();

private:
    DraggableQuickView *targetView;
};
