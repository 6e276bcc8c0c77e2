#pragma once
// The Java bridge: static fields, static and instance methods called by name with boxed arguments.
// On the desktop it talks to a modelled phone (AndroidDevice.h) that knows the few Android classes
// the game uses, enforces their API levels and signatures as a phone would, and records every call.
//
//   engine::android::AndroidJavaClass player(engine::android::PLAYER_CLASS);
//   auto activity = player.getStatic<engine::android::AndroidJavaObject>("currentActivity");
//   auto vibrator = activity.call<engine::android::AndroidJavaObject>("getSystemService", "vibrator");
//   vibrator.call("vibrate", std::int64_t{20});              // vibrate(long): the C++ type picks the overload
//
// C++ to Java types: bool boolean, int int, std::int64_t long, float, double, const char*/std::string
// String, std::vector<std::int64_t> long[], std::vector<int> int[], AndroidJavaObject an object.
// The result type R is part of the signature, as in JNI: call<bool>("vibrate", ...) finds no method.
// A call that the phone would refuse (no such class, field or method at this API level, a wrong
// signature, an illegal argument, a released reference) throws AndroidJavaException.
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine::android {

// The engine's player class; its static field "currentActivity" is the running activity.
inline constexpr std::string_view PLAYER_CLASS = "com.borderline.engine.BorderlinePlayer";

// What a Java exception would have been: its class ("java.lang.NoSuchMethodError") and message.
class AndroidJavaException : public std::runtime_error {
public:
    AndroidJavaException(std::string javaClass, const std::string& message);
    const std::string& javaClass() const { return _javaClass; }

private:
    std::string _javaClass;
};

class JavaInstance;          // a modelled Java object (JavaInstance.h)
struct JavaReference;        // one reference to it, which can be released
class AndroidJavaObject;
class AndroidDevice;

// One value crossing the bridge: an argument or a result.
class JavaValue {
public:
    JavaValue() = default;  // null, or no result
    JavaValue(bool v) : _value(v) {}
    JavaValue(int v) : _value(std::int32_t{v}) {}
    JavaValue(long v) : _value(std::int64_t{v}) {}
    JavaValue(long long v) : _value(std::int64_t{v}) {}
    JavaValue(float v) : _value(v) {}
    JavaValue(double v) : _value(v) {}
    JavaValue(const char* v) : _value(std::string(v)) {}
    JavaValue(std::string v) : _value(std::move(v)) {}
    JavaValue(std::string_view v) : _value(std::string(v)) {}
    JavaValue(std::vector<std::int64_t> v) : _value(std::move(v)) {}
    JavaValue(std::vector<std::int32_t> v) : _value(std::move(v)) {}
    JavaValue(const AndroidJavaObject& object);

    bool isNull() const;
    // The JNI type letter(s): "Z", "I", "J", "F", "D", "Ljava/lang/String;", "[J", "[I", "L<class>;";
    // "" for null, which fits any object parameter.
    std::string signature() const;
    // As Java source would show it: true, 20, 20L, "vibrator", long[]{25, 125}, an object's toString().
    std::string text() const;

    bool asBool() const;
    std::int32_t asInt() const;
    std::int64_t asLong() const;
    double asDouble() const;  // any number
    const std::string& asString() const;
    const std::vector<std::int64_t>& asLongArray() const;
    const std::vector<std::int32_t>& asIntArray() const;
    AndroidJavaObject asObject() const;  // a null reference for null

    template <class R> R as() const;

private:
    friend class AndroidJavaObject;
    friend class AndroidDevice;
    std::variant<std::monostate, bool, std::int32_t, std::int64_t, float, double, std::string, std::vector<std::int64_t>,
                 std::vector<std::int32_t>, std::shared_ptr<JavaReference>>
        _value;
};

// The JNI signature of a result type; "" accepts any result (JavaValue), "L" any object.
template <class R> constexpr std::string_view resultSignature() = delete;
template <> constexpr std::string_view resultSignature<void>() { return "V"; }
template <> constexpr std::string_view resultSignature<bool>() { return "Z"; }
template <> constexpr std::string_view resultSignature<std::int32_t>() { return "I"; }
template <> constexpr std::string_view resultSignature<std::int64_t>() { return "J"; }
template <> constexpr std::string_view resultSignature<double>() { return "D"; }
template <> constexpr std::string_view resultSignature<std::string>() { return "Ljava/lang/String;"; }
template <> constexpr std::string_view resultSignature<std::vector<std::int64_t>>() { return "[J"; }
template <> constexpr std::string_view resultSignature<std::vector<std::int32_t>>() { return "[I"; }
template <> constexpr std::string_view resultSignature<AndroidJavaObject>() { return "L"; }
template <> constexpr std::string_view resultSignature<JavaValue>() { return ""; }

// A reference to a Java object. Copies share the reference; dispose() releases it for all of them.
class AndroidJavaObject {
public:
    AndroidJavaObject() = default;  // a null reference
    explicit AndroidJavaObject(std::shared_ptr<JavaInstance> instance);

    bool isNull() const;
    std::string className() const;  // "" for null
    // What Java's toString() gives, read without a bridge call; "null" for null.
    std::string toString() const;

    template <class R = void, class... A> R call(std::string_view method, A&&... args) {
        return invoke(method, {JavaValue(std::forward<A>(args))...}, resultSignature<R>()).template as<R>();
    }
    JavaValue invoke(std::string_view method, std::vector<JavaValue> args, std::string_view result = "");
    // Releases the reference (recorded once); later use throws.
    void dispose();
    bool disposed() const;
    // Whether both name the same Java object.
    bool sameObject(const AndroidJavaObject& other) const;

private:
    friend class JavaValue;
    friend class AndroidDevice;
    std::shared_ptr<JavaReference> _reference;
};

// A Java class by its binary name ("android.os.Build$VERSION"). Throws when the phone has no such
// class at its API level (android.os.VibrationEffect needs 26).
class AndroidJavaClass {
public:
    explicit AndroidJavaClass(std::string_view className);

    const std::string& className() const { return _className; }
    template <class R> R getStatic(std::string_view field) {
        return getStaticValue(field, resultSignature<R>()).template as<R>();
    }
    template <class R = void, class... A> R callStatic(std::string_view method, A&&... args) {
        return invokeStatic(method, {JavaValue(std::forward<A>(args))...}, resultSignature<R>()).template as<R>();
    }
    JavaValue getStaticValue(std::string_view field, std::string_view type = "");
    JavaValue invokeStatic(std::string_view method, std::vector<JavaValue> args, std::string_view result = "");
    void dispose();  // recorded once; later use throws
    bool disposed() const { return _disposed; }

private:
    void checkUsable(const char* method) const;
    std::string _className;
    bool _disposed = false;
};

template <> inline void JavaValue::as<void>() const {}
template <> inline bool JavaValue::as<bool>() const { return asBool(); }
template <> inline std::int32_t JavaValue::as<std::int32_t>() const { return asInt(); }
template <> inline std::int64_t JavaValue::as<std::int64_t>() const { return asLong(); }
template <> inline double JavaValue::as<double>() const { return asDouble(); }
template <> inline std::string JavaValue::as<std::string>() const { return asString(); }
template <> inline std::vector<std::int64_t> JavaValue::as<std::vector<std::int64_t>>() const { return asLongArray(); }
template <> inline std::vector<std::int32_t> JavaValue::as<std::vector<std::int32_t>>() const { return asIntArray(); }
template <> inline AndroidJavaObject JavaValue::as<AndroidJavaObject>() const { return asObject(); }
template <> inline JavaValue JavaValue::as<JavaValue>() const { return *this; }

}  // namespace engine::android
