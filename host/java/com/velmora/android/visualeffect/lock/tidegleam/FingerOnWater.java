package com.velmora.android.visualeffect.lock.tidegleam;

import static com.velmora.android.visualeffect.lock.tidegleam.TidegleamRenderer.ACTION_DOWN;
import static com.velmora.android.visualeffect.lock.tidegleam.TidegleamRenderer.ACTION_MOVE;
import static com.velmora.android.visualeffect.lock.tidegleam.TidegleamRenderer.ACTION_UP;

/** How the finger stirs the water this frame: where it landed, moved, rests or lifted. */
final class FingerOnWater {
    boolean down;
    boolean landed;
    boolean moved;
    boolean lifted;
    float x;
    float y;
    float landX;
    float landY;

    void event(int action, float x, float y) {
        switch (action) {
            case ACTION_DOWN:
                down = landed = true;
                landX = x;
                landY = y;
                break;
            case ACTION_MOVE:
                if (down) moved = true;
                break;
            case ACTION_UP:
                lifted = down;
                down = false;
                break;
            default:  // cancel: the finger leaves without a rebound
                down = false;
                break;
        }
        this.x = x;
        this.y = y;
    }
}
