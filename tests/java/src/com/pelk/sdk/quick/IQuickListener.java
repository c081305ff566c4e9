package com.pelk.sdk.quick;

/** Stand-in of the channel SDK's listener interface. */
public interface IQuickListener {
    void onInitSuccess();
    void onInitFailed(String message);
    void onLoginSuccess(String uid, String userName, String token);
    void onLoginFailed(String message);
    void onSwitchAccount(String uid, String userName, String token);
    void onLogoutSuccess();
    void onExitSuccess();
    void onSuccess(String message);
    void onFailed(String message);
}
