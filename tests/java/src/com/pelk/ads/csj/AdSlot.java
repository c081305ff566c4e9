package com.pelk.ads.csj;

/** Stand-in of an ad request. */
public class AdSlot {
    public static final int HORIZONTAL = 2;
    public static final int VERTICAL = 1;
    public static final int TYPE_BANNER = 1;
    public static final int TYPE_INTERACTION_AD = 2;

    public String codeId = "";
    public boolean supportDeepLink;
    public float expressWidth;
    public float expressHeight;
    public int imageWidth;
    public int imageHeight;
    public int adCount;
    public int orientation;
    public int nativeAdType;
    public String userId = "";
    public String mediaExtra = "";

    @Override
    public String toString() {
        return "slot " + codeId + " deepLink=" + supportDeepLink + " express=" + expressWidth + "x" + expressHeight
                + " image=" + imageWidth + "x" + imageHeight + " count=" + adCount + " orientation=" + orientation
                + " native=" + nativeAdType + " user=" + userId + " extra=" + mediaExtra;
    }
}
