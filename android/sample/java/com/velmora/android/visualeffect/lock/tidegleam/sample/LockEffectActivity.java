package com.velmora.android.visualeffect.lock.tidegleam.sample;

import android.app.Activity;
import android.os.Bundle;

/** The effect full screen: a layout with the view, which runs, pauses and takes touches by itself. */
public final class LockEffectActivity extends Activity {
    @Override
    protected void onCreate(Bundle state) {
        super.onCreate(state);
        setContentView(R.layout.lock_effect);
    }
}
