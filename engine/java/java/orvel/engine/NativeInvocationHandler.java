package orvel.engine;

import java.lang.reflect.InvocationHandler;
import java.lang.reflect.Method;
import java.lang.reflect.Proxy;

/** Routes the methods of a Java interface proxy to a native handler, on the calling thread. */
public final class NativeInvocationHandler implements InvocationHandler {
    private final long handle;

    private NativeInvocationHandler(long handle) {
        this.handle = handle;
    }

    public static Object create(Class<?> iface, long handle) {
        ClassLoader loader = iface.getClassLoader();
        if (loader == null) loader = NativeInvocationHandler.class.getClassLoader();
        return Proxy.newProxyInstance(loader, new Class<?>[] {iface}, new NativeInvocationHandler(handle));
    }

    @Override
    public Object invoke(Object proxy, Method method, Object[] args) throws Throwable {
        String name = method.getName();
        if (method.getDeclaringClass() == Object.class) {
            // Identity semantics, so that SDKs can keep listeners in sets and maps.
            if (name.equals("hashCode")) return System.identityHashCode(proxy);
            if (name.equals("equals")) return args != null && args.length == 1 && proxy == args[0];
            if (name.equals("toString")) return "native proxy #" + handle;
        }
        Object result = invokeNative(handle, name, args == null ? new Object[0] : args);
        Class<?> type = method.getReturnType();
        if (result == null && type.isPrimitive()) return defaultOf(type);
        return result;
    }

    private static Object defaultOf(Class<?> type) {
        if (type == boolean.class) return Boolean.FALSE;
        if (type == int.class) return 0;
        if (type == long.class) return 0L;
        if (type == float.class) return 0f;
        if (type == double.class) return 0d;
        if (type == short.class) return (short) 0;
        if (type == byte.class) return (byte) 0;
        if (type == char.class) return (char) 0;
        return null;  // void
    }

    private static native Object invokeNative(long handle, String method, Object[] args);
}
