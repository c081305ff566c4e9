package com.pelk.sdk.zk;

/** Stand-in of the account SDK's listener interface. */
public interface IZkCallBack {
    void loginSuccess(String token);
    void loginFailed(String msg);
    void fastLoginSuccess(String token);
    void fastLoginFailed(String msg);
    void registerSuccess(String token);
    void registerFailed(String msg);
    void quickRegisterSuccess(String token);
    void quickRegisterFailed(String msg);
    void bindEmailSuccess(String msg);
    void bindEmailFailed(String msg);
    void bindAccountSuccess(String msg);
    void bindAccountFailed(String msg);
    void modifyPasswordSuccess(String msg);
    void modifyPasswordFailed(String msg);
    void retrievePasswordSuccess(String msg);
    void retrievePasswordFailed(String msg);
    void switchUserAccount(String flag);
    void signOutNowPlayer();
    void BindUserAccount(String msg);
    void autherVerificaSuccess(String msg);
    void autherVerificaFailed(String msg);
}
