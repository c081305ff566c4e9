package com.pelk.sdk.bs;

/** Stand-in of the second channel SDK's completion listener: one JSON text per report. */
public interface IBsCompleteListener {
    void onComplete(String json);
}
