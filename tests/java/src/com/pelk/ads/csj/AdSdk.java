package com.pelk.ads.csj;

import android.app.Activity;
import orvel.standin.Calls;

/** Stand-in of the ad network SDK's entry point. Reports on the caller's thread when asked to
 *  call back on the main thread, else on an SDK thread. */
public class AdSdk {
    public interface InitCallback {
        void onInitFinish(boolean success, String message);
    }

    public static float density = 2.0f;
    public static int permissionRequests;
    public static int adNativesCreated;

    public static void init(Activity activity, boolean callbackOnMainThread, InitCallback cb) {
        Calls.record("AdSdk", "init", activity, callbackOnMainThread);
        deliver(callbackOnMainThread, () -> cb.onInitFinish(true, "sdk ready"));
    }

    public static AdNative createAdNative(Activity activity) {
        Calls.record("AdSdk", "createAdNative", activity);
        ++adNativesCreated;
        return new AdNative();
    }

    public static void requestPermissionIfNecessary(Activity activity) {
        ++permissionRequests;
    }

    public static float getScreenDensity(Activity activity) {
        return density;
    }

    static void deliver(boolean onCallerThread, Runnable r) {
        if (onCallerThread) r.run();
        else Calls.onSdkThread(r);
    }

    public static void reset() {
        permissionRequests = 0;
        adNativesCreated = 0;
        AdNative.failNext = 0;
        AdNative.nativeAdsToLoad = 1;
    }
}
