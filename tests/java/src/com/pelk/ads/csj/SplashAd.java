package com.pelk.ads.csj;

/** Stand-in of a rendered splash ad. */
public class SplashAd {
    public interface InteractionListener {
        void onAdShow(int type);
        void onAdClicked(int type);
        void onAdClose(int type);
        void onSplashDestroy();
    }

    public static int interactionType = 2;
    public final boolean callbackOnMainThread;
    public InteractionListener interaction;

    SplashAd(boolean callbackOnMainThread) {
        this.callbackOnMainThread = callbackOnMainThread;
    }

    public int getInteractionType() {
        return interactionType;
    }

    public void setSplashInteractionListener(InteractionListener l) { interaction = l; }

    public void dispose() {
        orvel.standin.Calls.record("SplashAd", "dispose");
    }

    @Override
    public String toString() {
        return "splash";
    }
}
