package com.pelk.sdk.zk;

import android.app.Activity;
import orvel.standin.Calls;

/** Stand-in of the account SDK's manager: records calls, reports on its own threads. */
public class ZkManager {
    private static ZkManager instance;
    public static int instancesCreated;
    private final Activity activity;
    private IZkCallBack listener;

    private ZkManager(Activity activity) {
        this.activity = activity;
    }

    public static synchronized ZkManager getInstance(Activity activity) {
        Calls.record("ZkManager", "getInstance", activity);
        if (instance == null) {
            instance = new ZkManager(activity);
            ++instancesCreated;
        }
        return instance;
    }

    public static synchronized void reset() {
        instance = null;
        instancesCreated = 0;
    }

    public void setLisnerStatic(IZkCallBack callBack) {
        Calls.record("ZkManager", "setLisnerStatic", callBack != null ? "listener" : "null");
        listener = callBack;
    }

    private int logins;

    /** Answers a login as the SDK does: a success reported on an SDK thread. */
    public void startLogin() {
        Calls.record("ZkManager", "startLogin");
        IZkCallBack l = listener;
        String token = "zk-token-" + (++logins);
        if (l != null) Calls.onSdkThread(() -> l.loginSuccess(token));
    }
    public void OutLogin() { Calls.record("ZkManager", "OutLogin"); }
    public void userInfo() { Calls.record("ZkManager", "userInfo"); }
    public void userBind() { Calls.record("ZkManager", "userBind"); }
    public String getToken() { return "token-of-" + activity.name; }
    public String getUserInfo() { return "{\"user\":\"zk-player\"}"; }
    public String isAutherVerifica() { return "1"; }
    public String isBindState() { return "0"; }
    public String getLoginType() { return "phone"; }

    /** Test driver: the registered listener hears `event` on an SDK thread, one call per argument. */
    public static void reportFromSdkThread(String event, String[] args) {
        IZkCallBack l = instance != null ? instance.listener : null;
        if (l == null) throw new IllegalStateException("no listener registered");
        Calls.onSdkThread(() -> {
            for (String a : args) {
                switch (event) {
                    case "loginSuccess": l.loginSuccess(a); break;
                    case "loginFailed": l.loginFailed(a); break;
                    case "fastLoginSuccess": l.fastLoginSuccess(a); break;
                    case "registerSuccess": l.registerSuccess(a); break;
                    case "quickRegisterSuccess": l.quickRegisterSuccess(a); break;
                    case "switchUserAccount": l.switchUserAccount(a); break;
                    case "signOutNowPlayer": l.signOutNowPlayer(); break;
                    case "bindEmailSuccess": l.bindEmailSuccess(a); break;
                    default: throw new IllegalArgumentException(event);
                }
            }
        });
    }
}
