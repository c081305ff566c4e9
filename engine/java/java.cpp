#include "engine/java/java.h"

#include <dlfcn.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <unordered_map>

#include "engine/core/log.h"

namespace engine::java {

namespace {

std::atomic<JavaVM*> g_vm{nullptr};
std::mutex g_startMutex;
bool g_startTried = false;
bool g_startOk = false;
std::string g_startError;

// ------------------------------------------------------------ thread attachment

// The calling thread's environment. Plain data, so that Java's own threads calling in register
// no thread-exit work; only threads this bridge attaches get a detacher.
thread_local JNIEnv* t_env = nullptr;

struct ThreadDetacher {
  ~ThreadDetacher() {
    t_env = nullptr;
    if (JavaVM* vm = g_vm.load()) vm->DetachCurrentThread();
  }
};

class LocalFrame {
 public:
  explicit LocalFrame(JNIEnv* e, jint capacity = 32) : env_(e) { ok_ = env_->PushLocalFrame(capacity) == 0; }
  ~LocalFrame() {
    if (ok_) env_->PopLocalFrame(nullptr);
  }
  // Pops the frame keeping `result` alive in the enclosing one.
  jobject release(jobject result) {
    ok_ = false;
    return env_->PopLocalFrame(result);
  }
  LocalFrame(const LocalFrame&) = delete;
  LocalFrame& operator=(const LocalFrame&) = delete;

 private:
  JNIEnv* env_;
  bool ok_ = false;
};

// ------------------------------------------------------------ text

std::u16string utf8ToUtf16(std::string_view s) {
  std::u16string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    uint32_t cp = 0xFFFD;
    size_t len = 1;
    if (c < 0x80) {
      cp = c;
    } else if ((c >> 5) == 0x6) {
      len = 2;
      cp = c & 0x1F;
    } else if ((c >> 4) == 0xE) {
      len = 3;
      cp = c & 0x0F;
    } else if ((c >> 3) == 0x1E) {
      len = 4;
      cp = c & 0x07;
    } else {
      len = 0;
    }
    if (len == 0 || i + len > s.size()) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    bool valid = true;
    for (size_t k = 1; k < len; ++k) {
      const auto cc = static_cast<unsigned char>(s[i + k]);
      if ((cc >> 6) != 0x2) {
        valid = false;
        break;
      }
      cp = (cp << 6) | (cc & 0x3F);
    }
    if (!valid || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
    i += len;
  }
  return out;
}

void appendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

jstring newString(JNIEnv* e, std::string_view s) {
  const std::u16string u = utf8ToUtf16(s);
  return e->NewString(reinterpret_cast<const jchar*>(u.data()), static_cast<jsize>(u.size()));
}

std::string readString(JNIEnv* e, jstring s) {
  if (!s) return {};
  const jsize n = e->GetStringLength(s);
  const jchar* chars = e->GetStringChars(s, nullptr);
  if (!chars) return {};
  std::string out;
  out.reserve(static_cast<size_t>(n));
  for (jsize i = 0; i < n; ++i) {
    uint32_t cp = chars[i];
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < n && chars[i + 1] >= 0xDC00 && chars[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (chars[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = 0xFFFD;
    }
    appendUtf8(out, cp);
  }
  e->ReleaseStringChars(s, chars);
  return out;
}

std::string slashed(std::string_view dotted) {
  std::string s(dotted);
  for (char& c : s) {
    if (c == '.') c = '/';
  }
  return s;
}

// ------------------------------------------------------------ reflection handles

enum class JType { Void, Boolean, Byte, Char, Short, Int, Long, Float, Double, Reference };

struct Reflect {
  jclass classClass, methodClass, ctorClass, fieldClass, stringClass, objectClass, throwableClass;
  jclass integerClass, longClass, booleanClass, floatClass, doubleClass, shortClass, byteClass, charClass;
  jclass stringArrayClass, intArrayClass, objectArrayClass;
  jmethodID classGetName, classGetMethods, classGetConstructors, classGetField, classIsAssignableFrom,
      classIsPrimitive, classIsArray;
  jmethodID methodGetName, methodGetParameterTypes, methodGetReturnType, methodGetModifiers;
  jmethodID ctorGetParameterTypes;
  jmethodID fieldGetType, fieldGetModifiers;
  jmethodID objectToString, objectGetClass;
  jmethodID integerValueOf, longValueOf, booleanValueOf, floatValueOf, doubleValueOf;
  jmethodID integerValue, longValue, booleanValue, floatValue, doubleValue, shortValue, byteValue;
  jclass loaderClass;
  jmethodID loaderLoadClass;
  jobject appLoader;  // global
  jclass handlerClass;  // orvel.engine.NativeInvocationHandler, null when not on the class path
  jmethodID handlerCreate;
};

Reflect* g_reflect = nullptr;

jclass globalClass(JNIEnv* e, const char* name) {
  jclass local = e->FindClass(name);
  if (!local) {
    e->ExceptionClear();
    return nullptr;
  }
  auto global = static_cast<jclass>(e->NewGlobalRef(local));
  e->DeleteLocalRef(local);
  return global;
}

std::string classNameOf(JNIEnv* e, jclass cls) {
  auto name = static_cast<jstring>(e->CallObjectMethod(cls, g_reflect->classGetName));
  std::string s = readString(e, name);
  e->DeleteLocalRef(name);
  return s;
}

// Logs a pending Java exception with its message and clears it; true when there was one.
bool takeException(JNIEnv* e, std::string_view where) {
  if (!e->ExceptionCheck()) return false;
  jthrowable t = e->ExceptionOccurred();
  e->ExceptionClear();
  std::string text = "(no message)";
  if (t && g_reflect) {
    auto s = static_cast<jstring>(e->CallObjectMethod(t, g_reflect->objectToString));
    if (e->ExceptionCheck()) {
      e->ExceptionClear();
    } else {
      text = readString(e, s);
    }
    if (s) e->DeleteLocalRef(s);
  }
  if (t) e->DeleteLocalRef(t);
  Log::error("Java exception in " + std::string(where) + ": " + text);
  return true;
}

JType typeOf(const std::string& name) {
  static const std::map<std::string, JType, std::less<>> primitives = {
      {"void", JType::Void},   {"boolean", JType::Boolean}, {"byte", JType::Byte},   {"char", JType::Char},
      {"short", JType::Short}, {"int", JType::Int},         {"long", JType::Long},   {"float", JType::Float},
      {"double", JType::Double}};
  auto it = primitives.find(name);
  return it == primitives.end() ? JType::Reference : it->second;
}

struct Param {
  JType type = JType::Reference;
  jclass cls = nullptr;  // global, for reference parameters
  std::string name;
};

// ------------------------------------------------------------ caches

std::mutex g_cacheMutex;
std::unordered_map<std::string, jclass> g_classes;  // global refs; null = not found

struct Member {
  bool found = false;
  bool isStatic = false;
  jmethodID method = nullptr;
  jfieldID field = nullptr;
  std::vector<Param> params;
  Param result;
};
std::unordered_map<std::string, Member> g_members;

jclass findClass(JNIEnv* e, std::string_view name) {
  {
    std::lock_guard lock(g_cacheMutex);
    auto it = g_classes.find(std::string(name));
    if (it != g_classes.end()) return it->second;
  }
  jclass local = e->FindClass(slashed(name).c_str());
  if (!local) {
    e->ExceptionClear();
    if (g_reflect && g_reflect->appLoader) {
      jstring n = newString(e, name);
      local = static_cast<jclass>(e->CallObjectMethod(g_reflect->appLoader, g_reflect->loaderLoadClass, n));
      e->DeleteLocalRef(n);
      if (e->ExceptionCheck()) {
        e->ExceptionClear();
        local = nullptr;
      }
    }
  }
  jclass global = nullptr;
  if (local) {
    global = static_cast<jclass>(e->NewGlobalRef(local));
    e->DeleteLocalRef(local);
  }
  std::lock_guard lock(g_cacheMutex);
  auto [it, inserted] = g_classes.emplace(std::string(name), global);
  if (!inserted && global) e->DeleteGlobalRef(global);
  return it->second;
}

Param paramOf(JNIEnv* e, jclass type) {
  Param p;
  p.name = classNameOf(e, type);
  p.type = typeOf(p.name);
  if (p.type == JType::Reference) p.cls = static_cast<jclass>(e->NewGlobalRef(type));
  return p;
}

// ------------------------------------------------------------ values to and from Java

jobject box(JNIEnv* e, const Value& v);

template <class T, class Fill>
jarray makeArray(JNIEnv* e, const std::vector<T>& items, Fill fill);

jobject box(JNIEnv* e, const Value& v) {
  const Reflect& r = *g_reflect;
  return std::visit(
      [&](const auto& x) -> jobject {
        using T = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<T, std::monostate>) {
          return nullptr;
        } else if constexpr (std::is_same_v<T, bool>) {
          return e->CallStaticObjectMethod(r.booleanClass, r.booleanValueOf, static_cast<jboolean>(x));
        } else if constexpr (std::is_same_v<T, int32_t>) {
          return e->CallStaticObjectMethod(r.integerClass, r.integerValueOf, static_cast<jint>(x));
        } else if constexpr (std::is_same_v<T, int64_t>) {
          return e->CallStaticObjectMethod(r.longClass, r.longValueOf, static_cast<jlong>(x));
        } else if constexpr (std::is_same_v<T, float>) {
          return e->CallStaticObjectMethod(r.floatClass, r.floatValueOf, static_cast<jfloat>(x));
        } else if constexpr (std::is_same_v<T, double>) {
          return e->CallStaticObjectMethod(r.doubleClass, r.doubleValueOf, static_cast<jdouble>(x));
        } else if constexpr (std::is_same_v<T, std::string>) {
          return newString(e, x);
        } else if constexpr (std::is_same_v<T, Object>) {
          return x ? e->NewLocalRef(x.get()) : nullptr;
        } else if constexpr (std::is_same_v<T, std::vector<std::string>>) {
          jobjectArray a = e->NewObjectArray(static_cast<jsize>(x.size()), r.stringClass, nullptr);
          for (size_t i = 0; a && i < x.size(); ++i) {
            jstring s = newString(e, x[i]);
            e->SetObjectArrayElement(a, static_cast<jsize>(i), s);
            e->DeleteLocalRef(s);
          }
          return a;
        } else if constexpr (std::is_same_v<T, std::vector<int32_t>>) {
          jintArray a = e->NewIntArray(static_cast<jsize>(x.size()));
          if (a && !x.empty()) e->SetIntArrayRegion(a, 0, static_cast<jsize>(x.size()), x.data());
          return a;
        } else {
          static_assert(std::is_same_v<T, std::vector<Object>>);
          jobjectArray a = e->NewObjectArray(static_cast<jsize>(x.size()), r.objectClass, nullptr);
          for (size_t i = 0; a && i < x.size(); ++i) e->SetObjectArrayElement(a, static_cast<jsize>(i), x[i].get());
          return a;
        }
      },
      v);
}

Value unbox(JNIEnv* e, jobject o) {
  const Reflect& r = *g_reflect;
  if (!o) return std::monostate{};
  if (e->IsInstanceOf(o, r.stringClass)) return readString(e, static_cast<jstring>(o));
  if (e->IsInstanceOf(o, r.integerClass)) return static_cast<int32_t>(e->CallIntMethod(o, r.integerValue));
  if (e->IsInstanceOf(o, r.longClass)) return static_cast<int64_t>(e->CallLongMethod(o, r.longValue));
  if (e->IsInstanceOf(o, r.booleanClass)) return e->CallBooleanMethod(o, r.booleanValue) == JNI_TRUE;
  if (e->IsInstanceOf(o, r.floatClass)) return static_cast<float>(e->CallFloatMethod(o, r.floatValue));
  if (e->IsInstanceOf(o, r.doubleClass)) return static_cast<double>(e->CallDoubleMethod(o, r.doubleValue));
  if (e->IsInstanceOf(o, r.shortClass)) return static_cast<int32_t>(e->CallShortMethod(o, r.shortValue));
  if (e->IsInstanceOf(o, r.byteClass)) return static_cast<int32_t>(e->CallByteMethod(o, r.byteValue));
  if (e->IsInstanceOf(o, r.stringArrayClass)) {
    auto a = static_cast<jobjectArray>(o);
    std::vector<std::string> out(static_cast<size_t>(e->GetArrayLength(a)));
    for (size_t i = 0; i < out.size(); ++i) {
      auto s = static_cast<jstring>(e->GetObjectArrayElement(a, static_cast<jsize>(i)));
      out[i] = readString(e, s);
      if (s) e->DeleteLocalRef(s);
    }
    return out;
  }
  if (e->IsInstanceOf(o, r.intArrayClass)) {
    auto a = static_cast<jintArray>(o);
    std::vector<int32_t> out(static_cast<size_t>(e->GetArrayLength(a)));
    if (!out.empty()) e->GetIntArrayRegion(a, 0, static_cast<jsize>(out.size()), out.data());
    return out;
  }
  if (e->IsInstanceOf(o, r.objectArrayClass)) {
    auto a = static_cast<jobjectArray>(o);
    std::vector<Object> out(static_cast<size_t>(e->GetArrayLength(a)));
    for (size_t i = 0; i < out.size(); ++i) {
      jobject item = e->GetObjectArrayElement(a, static_cast<jsize>(i));
      out[i] = Object::fromRef(e, item);
      if (item) e->DeleteLocalRef(item);
    }
    return out;
  }
  return Object::fromRef(e, o);
}

// The Java class an argument boxes to, for assignability checks (a local ref, or null).
jclass argClass(JNIEnv* e, const Value& v) {
  const Reflect& r = *g_reflect;
  auto local = [&](jclass c) { return static_cast<jclass>(e->NewLocalRef(c)); };
  switch (v.index()) {
    case 1: return local(r.booleanClass);
    case 2: return local(r.integerClass);
    case 3: return local(r.longClass);
    case 4: return local(r.floatClass);
    case 5: return local(r.doubleClass);
    case 6: return local(r.stringClass);
    case 7: {
      const Object& o = std::get<Object>(v);
      return o ? e->GetObjectClass(o.get()) : nullptr;
    }
    case 8: return local(r.stringArrayClass);
    case 9: return local(r.intArrayClass);
    case 10: return local(r.objectArrayClass);
    default: return nullptr;
  }
}

// 0: the argument does not fit the parameter; 1: it converts; 2: exact.
int fit(JNIEnv* e, const Value& v, const Param& p) {
  if (p.type != JType::Reference) {
    switch (v.index()) {
      case 1: return p.type == JType::Boolean ? 2 : 0;
      case 2:
        return p.type == JType::Int ? 2 : (p.type == JType::Long || p.type == JType::Float || p.type == JType::Double) ? 1 : 0;
      case 3: return p.type == JType::Long ? 2 : (p.type == JType::Float || p.type == JType::Double) ? 1 : 0;
      case 4: return p.type == JType::Float ? 2 : p.type == JType::Double ? 1 : 0;
      case 5: return p.type == JType::Double ? 2 : 0;
      default: return 0;
    }
  }
  if (v.index() == 0) return 1;
  jclass c = argClass(e, v);
  if (!c) return 1;  // a null object
  int score = 0;
  if (e->IsSameObject(c, p.cls)) {
    score = 2;
  } else if (e->CallBooleanMethod(p.cls, g_reflect->classIsAssignableFrom, c)) {
    score = 1;
  }
  e->DeleteLocalRef(c);
  return score;
}

// Builds the jvalue for one parameter; references are new local refs inside the caller's frame.
jvalue toJValue(JNIEnv* e, const Value& v, const Param& p) {
  jvalue j{};
  double d = 0;
  int64_t l = 0;
  switch (v.index()) {
    case 1: d = std::get<bool>(v); l = std::get<bool>(v); break;
    case 2: d = std::get<int32_t>(v); l = std::get<int32_t>(v); break;
    case 3: d = static_cast<double>(std::get<int64_t>(v)); l = std::get<int64_t>(v); break;
    case 4: d = std::get<float>(v); l = static_cast<int64_t>(std::get<float>(v)); break;
    case 5: d = std::get<double>(v); l = static_cast<int64_t>(std::get<double>(v)); break;
    default: break;
  }
  switch (p.type) {
    case JType::Boolean: j.z = l ? JNI_TRUE : JNI_FALSE; break;
    case JType::Byte: j.b = static_cast<jbyte>(l); break;
    case JType::Char: j.c = static_cast<jchar>(l); break;
    case JType::Short: j.s = static_cast<jshort>(l); break;
    case JType::Int: j.i = static_cast<jint>(l); break;
    case JType::Long: j.j = static_cast<jlong>(l); break;
    case JType::Float: j.f = static_cast<jfloat>(d); break;
    case JType::Double: j.d = d; break;
    case JType::Reference: j.l = box(e, v); break;
    case JType::Void: break;
  }
  return j;
}

std::string argKinds(const Args& args) {
  static const char* const names[] = {"null", "boolean", "int", "long", "float", "double", "String",
                                      "Object", "String[]", "int[]", "Object[]"};
  std::string s;
  for (size_t i = 0; i < args.size(); ++i) {
    if (i) s += ", ";
    s += names[args[i].index()];
    if (args[i].index() == 7 && std::get<Object>(args[i])) s += ":" + std::get<Object>(args[i]).className();
  }
  return s;
}

std::vector<Param> paramsOf(JNIEnv* e, jobject executable, jmethodID getParameterTypes) {
  std::vector<Param> params;
  auto types = static_cast<jobjectArray>(e->CallObjectMethod(executable, getParameterTypes));
  const jsize n = e->GetArrayLength(types);
  for (jsize i = 0; i < n; ++i) {
    auto t = static_cast<jclass>(e->GetObjectArrayElement(types, i));
    params.push_back(paramOf(e, t));
    e->DeleteLocalRef(t);
  }
  e->DeleteLocalRef(types);
  return params;
}

void dropParams(JNIEnv* e, std::vector<Param>& params) {
  for (Param& p : params) {
    if (p.cls) e->DeleteGlobalRef(p.cls);
  }
  params.clear();
}

constexpr jint kStatic = 0x0008;

// Finds the best public method (or constructor, for an empty name) of `cls` for the arguments.
Member resolve(JNIEnv* e, jclass cls, std::string_view name, bool wantStatic, bool constructor, const Args& args) {
  const Reflect& r = *g_reflect;
  LocalFrame frame(e, 64);
  Member best;
  int bestScore = -1;
  auto list = static_cast<jobjectArray>(
      e->CallObjectMethod(cls, constructor ? r.classGetConstructors : r.classGetMethods));
  if (takeException(e, "resolving " + std::string(name))) return best;
  const jsize n = e->GetArrayLength(list);
  for (jsize i = 0; i < n; ++i) {
    LocalFrame inner(e, 16);
    jobject m = e->GetObjectArrayElement(list, i);
    if (!constructor) {
      auto mname = static_cast<jstring>(e->CallObjectMethod(m, r.methodGetName));
      if (readString(e, mname) != name) continue;
      const bool isStatic = (e->CallIntMethod(m, r.methodGetModifiers) & kStatic) != 0;
      if (isStatic != wantStatic) continue;
    }
    std::vector<Param> params = paramsOf(e, m, constructor ? r.ctorGetParameterTypes : r.methodGetParameterTypes);
    int score = params.size() == args.size() ? 0 : -1;
    for (size_t k = 0; score >= 0 && k < params.size(); ++k) {
      const int f = fit(e, args[k], params[k]);
      score = f == 0 ? -1 : score + f;
    }
    if (score > bestScore) {
      dropParams(e, best.params);
      if (best.result.cls) e->DeleteGlobalRef(best.result.cls);
      best = Member{};
      best.found = true;
      best.isStatic = wantStatic;
      best.method = e->FromReflectedMethod(m);
      best.params = std::move(params);
      if (!constructor) {
        auto rt = static_cast<jclass>(e->CallObjectMethod(m, r.methodGetReturnType));
        best.result = paramOf(e, rt);
      }
      bestScore = score;
    } else {
      dropParams(e, params);
    }
  }
  return best;
}

std::string memberKey(std::string_view cls, std::string_view name, char kind, const Args& args) {
  std::string key(cls);
  key += kind;
  key += name;
  key += '(';
  key += argKinds(args);
  key += ')';
  return key;
}

const Member* cachedMember(const std::string& key) {
  std::lock_guard lock(g_cacheMutex);
  auto it = g_members.find(key);
  return it == g_members.end() ? nullptr : &it->second;  // entries are never erased
}

const Member* storeMember(const std::string& key, Member m) {
  std::lock_guard lock(g_cacheMutex);
  return &g_members.emplace(key, std::move(m)).first->second;
}

// Calls a resolved method and reads its result.
std::optional<Value> invoke(JNIEnv* e, const Member& m, jclass cls, jobject self, const Args& args,
                            const std::string& where) {
  std::vector<jvalue> jargs(args.size());
  for (size_t i = 0; i < args.size(); ++i) jargs[i] = toJValue(e, args[i], m.params[i]);
  const jvalue* a = jargs.empty() ? nullptr : jargs.data();
  Value out;
  const bool st = m.isStatic;
  switch (m.result.type) {
    case JType::Void:
      st ? e->CallStaticVoidMethodA(cls, m.method, a) : e->CallVoidMethodA(self, m.method, a);
      break;
    case JType::Boolean:
      out = (st ? e->CallStaticBooleanMethodA(cls, m.method, a) : e->CallBooleanMethodA(self, m.method, a)) == JNI_TRUE;
      break;
    case JType::Byte:
      out = static_cast<int32_t>(st ? e->CallStaticByteMethodA(cls, m.method, a) : e->CallByteMethodA(self, m.method, a));
      break;
    case JType::Char:
      out = static_cast<int32_t>(st ? e->CallStaticCharMethodA(cls, m.method, a) : e->CallCharMethodA(self, m.method, a));
      break;
    case JType::Short:
      out = static_cast<int32_t>(st ? e->CallStaticShortMethodA(cls, m.method, a) : e->CallShortMethodA(self, m.method, a));
      break;
    case JType::Int:
      out = static_cast<int32_t>(st ? e->CallStaticIntMethodA(cls, m.method, a) : e->CallIntMethodA(self, m.method, a));
      break;
    case JType::Long:
      out = static_cast<int64_t>(st ? e->CallStaticLongMethodA(cls, m.method, a) : e->CallLongMethodA(self, m.method, a));
      break;
    case JType::Float:
      out = static_cast<float>(st ? e->CallStaticFloatMethodA(cls, m.method, a) : e->CallFloatMethodA(self, m.method, a));
      break;
    case JType::Double:
      out = static_cast<double>(st ? e->CallStaticDoubleMethodA(cls, m.method, a) : e->CallDoubleMethodA(self, m.method, a));
      break;
    case JType::Reference: {
      jobject o = st ? e->CallStaticObjectMethodA(cls, m.method, a) : e->CallObjectMethodA(self, m.method, a);
      if (!e->ExceptionCheck()) out = unbox(e, o);
      break;
    }
  }
  if (takeException(e, where)) return std::nullopt;
  return out;
}

std::optional<Value> callMethod(std::string_view className, jobject self, std::string_view method, const Args& args,
                                bool isStatic) {
  JNIEnv* e = env();
  if (!e) return std::nullopt;
  LocalFrame frame(e);
  std::string clsName(className);
  jclass cls = nullptr;
  if (self) {
    jclass own = e->GetObjectClass(self);
    clsName = classNameOf(e, own);
    cls = findClass(e, clsName);
    if (!cls) cls = own;  // a class the loader cannot name (a proxy): resolve on the object's own
  } else {
    cls = findClass(e, clsName);
  }
  const std::string where = clsName + "." + std::string(method);
  if (!cls) {
    Log::error("Java class not found: " + clsName);
    return std::nullopt;
  }
  const std::string key = memberKey(clsName, method, isStatic ? 's' : 'i', args);
  const Member* m = cachedMember(key);
  if (!m) m = storeMember(key, resolve(e, cls, method, isStatic, false, args));
  if (!m->found) {
    Log::error("Java method not found: " + where + "(" + argKinds(args) + ")" + (isStatic ? " (static)" : ""));
    return std::nullopt;
  }
  return invoke(e, *m, cls, self, args, where);
}

jfieldID fieldOf(JNIEnv* e, jclass cls, const std::string& clsName, std::string_view name, bool isStatic,
                 Param& type) {
  const std::string key = clsName + (isStatic ? "#s" : "#i") + std::string(name);
  if (const Member* m = cachedMember(key)) {
    type = m->result;
    return m->found ? m->field : nullptr;
  }
  Member m;
  {
    LocalFrame frame(e);
    jstring n = newString(e, name);
    jobject f = e->CallObjectMethod(cls, g_reflect->classGetField, n);
    if (e->ExceptionCheck()) {
      e->ExceptionClear();
    } else if (f) {
      const bool st = (e->CallIntMethod(f, g_reflect->fieldGetModifiers) & kStatic) != 0;
      if (st == isStatic) {
        m.found = true;
        m.isStatic = st;
        m.field = e->FromReflectedField(f);
        auto t = static_cast<jclass>(e->CallObjectMethod(f, g_reflect->fieldGetType));
        m.result = paramOf(e, t);
      }
    }
  }
  const Member* stored = storeMember(key, std::move(m));
  type = stored->result;
  return stored->found ? stored->field : nullptr;
}

std::optional<Value> readField(std::string_view className, jobject self, std::string_view name) {
  JNIEnv* e = env();
  if (!e) return std::nullopt;
  LocalFrame frame(e);
  std::string clsName(className);
  if (self) clsName = classNameOf(e, e->GetObjectClass(self));
  jclass cls = findClass(e, clsName);
  if (!cls) {
    Log::error("Java class not found: " + clsName);
    return std::nullopt;
  }
  const bool st = self == nullptr;
  Param type;
  jfieldID f = fieldOf(e, cls, clsName, name, st, type);
  const std::string where = clsName + "." + std::string(name);
  if (!f) {
    Log::error("Java field not found: " + where);
    return std::nullopt;
  }
  Value out;
  switch (type.type) {
    case JType::Boolean: out = (st ? e->GetStaticBooleanField(cls, f) : e->GetBooleanField(self, f)) == JNI_TRUE; break;
    case JType::Byte: out = static_cast<int32_t>(st ? e->GetStaticByteField(cls, f) : e->GetByteField(self, f)); break;
    case JType::Char: out = static_cast<int32_t>(st ? e->GetStaticCharField(cls, f) : e->GetCharField(self, f)); break;
    case JType::Short: out = static_cast<int32_t>(st ? e->GetStaticShortField(cls, f) : e->GetShortField(self, f)); break;
    case JType::Int: out = static_cast<int32_t>(st ? e->GetStaticIntField(cls, f) : e->GetIntField(self, f)); break;
    case JType::Long: out = static_cast<int64_t>(st ? e->GetStaticLongField(cls, f) : e->GetLongField(self, f)); break;
    case JType::Float: out = static_cast<float>(st ? e->GetStaticFloatField(cls, f) : e->GetFloatField(self, f)); break;
    case JType::Double: out = static_cast<double>(st ? e->GetStaticDoubleField(cls, f) : e->GetDoubleField(self, f)); break;
    case JType::Reference: out = unbox(e, st ? e->GetStaticObjectField(cls, f) : e->GetObjectField(self, f)); break;
    case JType::Void: break;
  }
  if (takeException(e, where)) return std::nullopt;
  return out;
}

bool writeField(std::string_view className, jobject self, std::string_view name, const Value& v) {
  JNIEnv* e = env();
  if (!e) return false;
  LocalFrame frame(e);
  std::string clsName(className);
  if (self) clsName = classNameOf(e, e->GetObjectClass(self));
  jclass cls = findClass(e, clsName);
  if (!cls) {
    Log::error("Java class not found: " + clsName);
    return false;
  }
  const bool st = self == nullptr;
  Param type;
  jfieldID f = fieldOf(e, cls, clsName, name, st, type);
  const std::string where = clsName + "." + std::string(name);
  if (!f) {
    Log::error("Java field not found: " + where);
    return false;
  }
  if (fit(e, v, type) == 0) {
    // The value itself stays out of the log: fields can hold credentials.
    static const char* const kinds[] = {"null", "boolean", "int", "long", "float", "double", "String",
                                        "Object", "String[]", "int[]", "Object[]"};
    Log::error("Java field " + where + " of type " + type.name + " cannot take a " + kinds[v.index()]);
    return false;
  }
  const jvalue j = toJValue(e, v, type);
  switch (type.type) {
    case JType::Boolean: st ? e->SetStaticBooleanField(cls, f, j.z) : e->SetBooleanField(self, f, j.z); break;
    case JType::Byte: st ? e->SetStaticByteField(cls, f, j.b) : e->SetByteField(self, f, j.b); break;
    case JType::Char: st ? e->SetStaticCharField(cls, f, j.c) : e->SetCharField(self, f, j.c); break;
    case JType::Short: st ? e->SetStaticShortField(cls, f, j.s) : e->SetShortField(self, f, j.s); break;
    case JType::Int: st ? e->SetStaticIntField(cls, f, j.i) : e->SetIntField(self, f, j.i); break;
    case JType::Long: st ? e->SetStaticLongField(cls, f, j.j) : e->SetLongField(self, f, j.j); break;
    case JType::Float: st ? e->SetStaticFloatField(cls, f, j.f) : e->SetFloatField(self, f, j.f); break;
    case JType::Double: st ? e->SetStaticDoubleField(cls, f, j.d) : e->SetDoubleField(self, f, j.d); break;
    case JType::Reference: st ? e->SetStaticObjectField(cls, f, j.l) : e->SetObjectField(self, f, j.l); break;
    case JType::Void: break;
  }
  return !takeException(e, where);
}

// ------------------------------------------------------------ proxies

std::mutex g_proxyMutex;
std::unordered_map<int64_t, std::shared_ptr<ProxyHandler>> g_proxies;
int64_t g_nextProxy = 1;

jobject JNICALL invokeNative(JNIEnv* e, jclass, jlong handle, jstring method, jobjectArray args) {
  std::shared_ptr<ProxyHandler> handler;
  {
    std::lock_guard lock(g_proxyMutex);
    auto it = g_proxies.find(handle);
    if (it != g_proxies.end()) handler = it->second;
  }
  const std::string name = readString(e, method);
  if (!handler) {
    Log::warning("Java proxy #" + std::to_string(handle) + " called after its native side was released: " + name);
    return nullptr;
  }
  // Later bridge calls on this Java thread reuse its environment.
  if (!t_env) t_env = e;
  LocalFrame frame(e);
  std::vector<Value> values;
  const jsize n = args ? e->GetArrayLength(args) : 0;
  for (jsize i = 0; i < n; ++i) {
    jobject a = e->GetObjectArrayElement(args, i);
    values.push_back(unbox(e, a));
    if (a) e->DeleteLocalRef(a);
  }
  Value result;
  try {
    result = (*handler)(name, values);
  } catch (const std::exception& ex) {
    Log::error("Java proxy handler " + name + " failed: " + ex.what());
  } catch (...) {
    Log::error("Java proxy handler " + name + " failed");
  }
  if (e->ExceptionCheck()) takeException(e, "proxy handler " + name);
  return frame.release(box(e, result));
}

bool initReflect(JNIEnv* e, std::string* error) {
  auto* r = new Reflect{};
  auto cls = [&](const char* n) { return globalClass(e, n); };
  r->classClass = cls("java/lang/Class");
  r->methodClass = cls("java/lang/reflect/Method");
  r->ctorClass = cls("java/lang/reflect/Constructor");
  r->fieldClass = cls("java/lang/reflect/Field");
  r->stringClass = cls("java/lang/String");
  r->objectClass = cls("java/lang/Object");
  r->throwableClass = cls("java/lang/Throwable");
  r->integerClass = cls("java/lang/Integer");
  r->longClass = cls("java/lang/Long");
  r->booleanClass = cls("java/lang/Boolean");
  r->floatClass = cls("java/lang/Float");
  r->doubleClass = cls("java/lang/Double");
  r->shortClass = cls("java/lang/Short");
  r->byteClass = cls("java/lang/Byte");
  r->charClass = cls("java/lang/Character");
  r->stringArrayClass = cls("[Ljava/lang/String;");
  r->intArrayClass = cls("[I");
  r->objectArrayClass = cls("[Ljava/lang/Object;");
  r->loaderClass = cls("java/lang/ClassLoader");
  auto m = [&](jclass c, const char* n, const char* sig) { return e->GetMethodID(c, n, sig); };
  auto sm = [&](jclass c, const char* n, const char* sig) { return e->GetStaticMethodID(c, n, sig); };
  r->classGetName = m(r->classClass, "getName", "()Ljava/lang/String;");
  r->classGetMethods = m(r->classClass, "getMethods", "()[Ljava/lang/reflect/Method;");
  r->classGetConstructors = m(r->classClass, "getConstructors", "()[Ljava/lang/reflect/Constructor;");
  r->classGetField = m(r->classClass, "getField", "(Ljava/lang/String;)Ljava/lang/reflect/Field;");
  r->classIsAssignableFrom = m(r->classClass, "isAssignableFrom", "(Ljava/lang/Class;)Z");
  r->classIsPrimitive = m(r->classClass, "isPrimitive", "()Z");
  r->classIsArray = m(r->classClass, "isArray", "()Z");
  r->methodGetName = m(r->methodClass, "getName", "()Ljava/lang/String;");
  r->methodGetParameterTypes = m(r->methodClass, "getParameterTypes", "()[Ljava/lang/Class;");
  r->methodGetReturnType = m(r->methodClass, "getReturnType", "()Ljava/lang/Class;");
  r->methodGetModifiers = m(r->methodClass, "getModifiers", "()I");
  r->ctorGetParameterTypes = m(r->ctorClass, "getParameterTypes", "()[Ljava/lang/Class;");
  r->fieldGetType = m(r->fieldClass, "getType", "()Ljava/lang/Class;");
  r->fieldGetModifiers = m(r->fieldClass, "getModifiers", "()I");
  r->objectToString = m(r->objectClass, "toString", "()Ljava/lang/String;");
  r->objectGetClass = m(r->objectClass, "getClass", "()Ljava/lang/Class;");
  r->integerValueOf = sm(r->integerClass, "valueOf", "(I)Ljava/lang/Integer;");
  r->longValueOf = sm(r->longClass, "valueOf", "(J)Ljava/lang/Long;");
  r->booleanValueOf = sm(r->booleanClass, "valueOf", "(Z)Ljava/lang/Boolean;");
  r->floatValueOf = sm(r->floatClass, "valueOf", "(F)Ljava/lang/Float;");
  r->doubleValueOf = sm(r->doubleClass, "valueOf", "(D)Ljava/lang/Double;");
  r->integerValue = m(r->integerClass, "intValue", "()I");
  r->longValue = m(r->longClass, "longValue", "()J");
  r->booleanValue = m(r->booleanClass, "booleanValue", "()Z");
  r->floatValue = m(r->floatClass, "floatValue", "()F");
  r->doubleValue = m(r->doubleClass, "doubleValue", "()D");
  r->shortValue = m(r->shortClass, "shortValue", "()S");
  r->byteValue = m(r->byteClass, "byteValue", "()B");
  r->loaderLoadClass = m(r->loaderClass, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
  if (e->ExceptionCheck() || !r->classGetName || !r->stringArrayClass) {
    e->ExceptionClear();
    if (error) *error = "the Java runtime's reflection classes are missing";
    delete r;
    return false;
  }
  // Classes asked for from threads without Java frames still come from the application's loader.
  jmethodID systemLoader = sm(r->loaderClass, "getSystemClassLoader", "()Ljava/lang/ClassLoader;");
  jobject loader = systemLoader ? e->CallStaticObjectMethod(r->loaderClass, systemLoader) : nullptr;
  if (e->ExceptionCheck()) e->ExceptionClear();
  r->appLoader = loader ? e->NewGlobalRef(loader) : nullptr;
  if (loader) e->DeleteLocalRef(loader);

  r->handlerClass = cls("orvel/engine/NativeInvocationHandler");
  if (r->handlerClass) {
    static const JNINativeMethod natives[] = {
        {const_cast<char*>("invokeNative"), const_cast<char*>("(JLjava/lang/String;[Ljava/lang/Object;)Ljava/lang/Object;"),
         reinterpret_cast<void*>(&invokeNative)}};
    r->handlerCreate = sm(r->handlerClass, "create", "(Ljava/lang/Class;J)Ljava/lang/Object;");
    if (!r->handlerCreate || e->RegisterNatives(r->handlerClass, natives, 1) != 0) {
      e->ExceptionClear();
      Log::error("Java bridge: the engine's proxy class could not be bound; Java proxies are unavailable");
      e->DeleteGlobalRef(r->handlerClass);
      r->handlerClass = nullptr;
    }
  }
  g_reflect = r;
  return true;
}

bool adopt(JavaVM* vm, std::string* error) {
  JNIEnv* e = nullptr;
  if (vm->GetEnv(reinterpret_cast<void**>(&e), JNI_VERSION_1_6) != JNI_OK) {
    if (vm->AttachCurrentThread(reinterpret_cast<void**>(&e), nullptr) != JNI_OK) {
      if (error) *error = "cannot attach the current thread to the Java VM";
      return false;
    }
  }
  g_vm.store(vm);
  if (!g_reflect && !initReflect(e, error)) {
    g_vm.store(nullptr);
    return false;
  }
  return true;
}

std::string libjvmPath() {
  if (const char* p = std::getenv("ORVEL_LIBJVM"); p && *p) return p;
  if (const char* home = std::getenv("JAVA_HOME"); home && *home) {
    const std::filesystem::path p = std::filesystem::path(home) / "lib" / "server" / "libjvm.so";
    if (std::filesystem::exists(p)) return p.string();
  }
#ifdef ORVEL_DEFAULT_LIBJVM
  return ORVEL_DEFAULT_LIBJVM;
#else
  return "libjvm.so";
#endif
}

std::mutex g_activityMutex;
Object g_activity;

}  // namespace

// ---------------------------------------------------------------- VM

bool available() { return g_vm.load() != nullptr; }

void attachVm(JavaVM* vm) {
  std::lock_guard lock(g_startMutex);
  std::string error;
  g_startTried = true;
  g_startOk = vm && adopt(vm, &error);
  if (!g_startOk) {
    g_startError = error;
    Log::error("Java bridge: " + error);
  }
}

bool startEmbeddedVm(const std::vector<std::string>& classPath, std::string* error,
                     const std::vector<std::string>& options) {
  std::lock_guard lock(g_startMutex);
  if (g_startTried) {
    if (error) *error = g_startError;
    return g_startOk;
  }
  g_startTried = true;
  auto fail = [&](std::string why) {
    g_startError = std::move(why);
    if (error) *error = g_startError;
    return false;
  };
  const std::string lib = libjvmPath();
  void* handle = dlopen(lib.c_str(), RTLD_NOW | RTLD_GLOBAL);
  if (!handle) return fail("cannot load the Java VM library " + lib + ": " + dlerror());
  using CreateFn = jint (*)(JavaVM**, void**, void*);
  using CreatedFn = jint (*)(JavaVM**, jsize, jsize*);
  auto create = reinterpret_cast<CreateFn>(dlsym(handle, "JNI_CreateJavaVM"));
  auto created = reinterpret_cast<CreatedFn>(dlsym(handle, "JNI_GetCreatedJavaVMs"));
  if (!create || !created) return fail("the Java VM library " + lib + " lacks the JNI entry points");

  JavaVM* vm = nullptr;
  jsize count = 0;
  if (created(&vm, 1, &count) == JNI_OK && count > 0) {
    std::string why;
    if (!adopt(vm, &why)) return fail(why);
    g_startOk = true;
    return true;
  }

  std::string path;
#ifdef ORVEL_ENGINE_JAR
  if (std::filesystem::exists(ORVEL_ENGINE_JAR)) path = ORVEL_ENGINE_JAR;
#endif
  for (const std::string& entry : classPath) {
    if (entry.empty()) continue;
    if (!path.empty()) path += ':';
    path += entry;
  }
  std::vector<std::string> texts = {"-Djava.class.path=" + path,
                                    // Leave the process's signals (quit, interrupt) to the host.
                                    "-Xrs"};
  texts.insert(texts.end(), options.begin(), options.end());
  std::vector<JavaVMOption> vmOptions(texts.size());
  for (size_t i = 0; i < texts.size(); ++i) vmOptions[i].optionString = texts[i].data();
  JavaVMInitArgs init{};
  init.version = JNI_VERSION_1_8;
  init.nOptions = static_cast<jint>(vmOptions.size());
  init.options = vmOptions.data();
  init.ignoreUnrecognized = JNI_FALSE;
  JNIEnv* e = nullptr;
  const jint rc = create(&vm, reinterpret_cast<void**>(&e), &init);
  if (rc != JNI_OK) return fail("JNI_CreateJavaVM failed with code " + std::to_string(rc));
  std::string why;
  if (!adopt(vm, &why)) return fail(why);
  g_startOk = true;
  Log::info("Java bridge: embedded JVM started (" + lib + ")");
  return true;
}

JNIEnv* env() {
  JavaVM* vm = g_vm.load();
  if (!vm) return nullptr;
  if (t_env) return t_env;
  JNIEnv* e = nullptr;
  if (vm->GetEnv(reinterpret_cast<void**>(&e), JNI_VERSION_1_6) == JNI_OK) {
    t_env = e;
    return e;
  }
  if (vm->AttachCurrentThreadAsDaemon(reinterpret_cast<void**>(&e), nullptr) != JNI_OK) return nullptr;
  thread_local ThreadDetacher detacher;  // detaches when this thread ends
  (void)detacher;
  t_env = e;
  return e;
}

void logUnavailableOnce(std::string_view who) {
  static std::once_flag once;
  std::call_once(once, [&] {
    Log::warning("Java bridge unavailable (no Java VM): " + std::string(who) +
                 " and the other platform bridges do nothing");
  });
}

// ---------------------------------------------------------------- objects

Object Object::fromRef(JNIEnv* e, jobject ref) {
  Object o;
  if (!ref || !e) return o;
  jobject global = e->NewGlobalRef(ref);
  o.ref_ = std::shared_ptr<_jobject>(global, [](jobject g) {
    if (JNIEnv* env = engine::java::env()) env->DeleteGlobalRef(g);
  });
  return o;
}

std::string Object::className() const {
  JNIEnv* e = env();
  if (!e || !get()) return {};
  LocalFrame frame(e);
  return classNameOf(e, e->GetObjectClass(get()));
}

std::string Object::toString() const {
  JNIEnv* e = env();
  if (!e || !get()) return {};
  LocalFrame frame(e);
  auto s = static_cast<jstring>(e->CallObjectMethod(get(), g_reflect->objectToString));
  if (takeException(e, "toString")) return {};
  return readString(e, s);
}

bool operator==(const Object& a, const Object& b) {
  if (!a.get() || !b.get()) return a.get() == b.get();
  JNIEnv* e = env();
  return e && e->IsSameObject(a.get(), b.get());
}

std::string describe(const Value& value) {
  return std::visit(
      [](const auto& x) -> std::string {
        using T = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<T, std::monostate>) {
          return "null";
        } else if constexpr (std::is_same_v<T, bool>) {
          return x ? "true" : "false";
        } else if constexpr (std::is_same_v<T, int32_t>) {
          return std::to_string(x);
        } else if constexpr (std::is_same_v<T, int64_t>) {
          return std::to_string(x) + "L";
        } else if constexpr (std::is_same_v<T, float>) {
          return std::to_string(x) + "f";
        } else if constexpr (std::is_same_v<T, double>) {
          return std::to_string(x);
        } else if constexpr (std::is_same_v<T, std::string>) {
          return "\"" + x + "\"";
        } else if constexpr (std::is_same_v<T, Object>) {
          return x ? "<" + x.className() + ">" : "null";
        } else {
          std::string s = "[";
          for (size_t i = 0; i < x.size(); ++i) {
            if (i) s += ", ";
            if constexpr (std::is_same_v<T, std::vector<Object>>) {
              s += x[i] ? "<" + x[i].className() + ">" : "null";
            } else if constexpr (std::is_same_v<T, std::vector<std::string>>) {
              s += x[i];
            } else {
              s += std::to_string(x[i]);
            }
          }
          return s + "]";
        }
      },
      value);
}

// ---------------------------------------------------------------- calls

std::optional<Value> callStatic(std::string_view className, std::string_view method, const Args& args) {
  return callMethod(className, nullptr, method, args, true);
}

std::optional<Value> call(const Object& object, std::string_view method, const Args& args) {
  if (!object) {
    if (available()) Log::error("Java call of " + std::string(method) + " on a null object");
    return std::nullopt;
  }
  return callMethod({}, object.get(), method, args, false);
}

std::optional<Object> construct(std::string_view className, const Args& args) {
  JNIEnv* e = env();
  if (!e) return std::nullopt;
  LocalFrame frame(e);
  jclass cls = findClass(e, className);
  const std::string where = std::string(className) + ".<init>";
  if (!cls) {
    Log::error("Java class not found: " + std::string(className));
    return std::nullopt;
  }
  const std::string key = memberKey(className, "<init>", 'c', args);
  const Member* m = cachedMember(key);
  if (!m) m = storeMember(key, resolve(e, cls, "", false, true, args));
  if (!m->found) {
    Log::error("Java constructor not found: " + where + "(" + argKinds(args) + ")");
    return std::nullopt;
  }
  std::vector<jvalue> jargs(args.size());
  for (size_t i = 0; i < args.size(); ++i) jargs[i] = toJValue(e, args[i], m->params[i]);
  jobject o = e->NewObjectA(cls, m->method, jargs.empty() ? nullptr : jargs.data());
  if (takeException(e, where) || !o) return std::nullopt;
  return Object::fromRef(e, o);
}

std::optional<Value> getStatic(std::string_view className, std::string_view field) {
  return readField(className, nullptr, field);
}

bool setStatic(std::string_view className, std::string_view field, const Value& value) {
  return writeField(className, nullptr, field, value);
}

std::optional<Value> getField(const Object& object, std::string_view field) {
  if (!object) return std::nullopt;
  return readField({}, object.get(), field);
}

bool setField(const Object& object, std::string_view field, const Value& value) {
  if (!object) return false;
  return writeField({}, object.get(), field, value);
}

bool hasClass(std::string_view className) {
  JNIEnv* e = env();
  return e && findClass(e, className) != nullptr;
}

// ---------------------------------------------------------------- activity

Object currentActivity() {
  {
    std::lock_guard lock(g_activityMutex);
    if (g_activity) return g_activity;
  }
  if (!available() || !hasClass("orvel.engine.EngineActivity")) return {};
  return as<Object>(getStatic("orvel.engine.EngineActivity", "currentActivity"));
}

void setCurrentActivity(const Object& activity) {
  std::lock_guard lock(g_activityMutex);
  g_activity = activity;
}

// ---------------------------------------------------------------- proxies

Proxy::~Proxy() {
  std::lock_guard lock(g_proxyMutex);
  g_proxies.erase(handle_);
}

std::shared_ptr<Proxy> makeProxy(std::string_view interfaceName, ProxyHandler handler) {
  JNIEnv* e = env();
  if (!e) return nullptr;
  if (!g_reflect->handlerClass) {
    Log::error("Java proxy for " + std::string(interfaceName) +
               " unavailable: the engine's Java classes (orvel.engine.NativeInvocationHandler) are not on the class path");
    return nullptr;
  }
  jclass iface = findClass(e, interfaceName);
  if (!iface) {
    Log::error("Java interface not found: " + std::string(interfaceName));
    return nullptr;
  }
  std::shared_ptr<Proxy> proxy(new Proxy());
  proxy->interface_ = std::string(interfaceName);
  {
    std::lock_guard lock(g_proxyMutex);
    proxy->handle_ = g_nextProxy++;
    g_proxies[proxy->handle_] = std::make_shared<ProxyHandler>(std::move(handler));
  }
  LocalFrame frame(e);
  jobject o = e->CallStaticObjectMethod(g_reflect->handlerClass, g_reflect->handlerCreate, iface,
                                        static_cast<jlong>(proxy->handle_));
  if (takeException(e, "proxy of " + std::string(interfaceName)) || !o) return nullptr;
  proxy->object_ = Object::fromRef(e, o);
  return proxy;
}

}  // namespace engine::java
