package com.zk.deviceinfo;

import android.app.Activity;
import orvel.standin.Calls;

/** Stand-in of the device information library. */
public class DeviceInfo {
    public static int osVersion = 30;
    public static String clip = "";

    public static String getUUID() {
        return "uuid-0042";
    }

    public static int GetOperateSystemVer() {
        return osVersion;
    }

    public static void ShakePhoneFunc(Activity activity, long time, int amplitude) {
        Calls.record("DeviceInfo", "ShakePhoneFunc", activity, time, amplitude);
    }

    public static void SetClipText(Activity activity, String text) {
        Calls.record("DeviceInfo", "SetClipText", activity, text);
        clip = text;
    }
}
