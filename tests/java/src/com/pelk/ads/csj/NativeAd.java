package com.pelk.ads.csj;

import orvel.standin.Calls;

/** Stand-in of a loaded native (banner or interstitial) ad. */
public class NativeAd {
    public final String name;

    NativeAd(String name) {
        this.name = name;
    }

    public void dispose() {
        Calls.record("NativeAd", "dispose", name);
    }

    @Override
    public String toString() {
        return name;
    }
}
