/*
 * Carries calls from C++ to a modelled Java side: arguments are boxed as JavaValue, references are
 * checked, and the current AndroidDevice does the work. A call tests its own object or class
 * reference first, then its arguments, and then hands the device the method name, the boxed
 * arguments and the wanted result signature. The JavaValue that comes back is unboxed by the as...
 * methods, which throw on a type that doesn't fit. Copies of an object share one JavaReference and
 * so one released flag, while a class reference carries its own flag by value.
 */
#include "engine/platform/AndroidJava.h"

#include "engine/platform/AndroidDevice.h"
#include "engine/platform/JavaInstance.h"

#include <cstdio>
#include <sstream>

namespace engine::android {

namespace {

// The bridge's own refusals (a released or null reference) name no Java class.
[[noreturn]] void refuse(const char* where, const std::string& message) {
    throw AndroidJavaException("", std::string("[") + where + "] " + message);
}

// Used in error messages only, so it may lose detail: "Landroid/os/Vibrator;" becomes just
// "object", and the empty signature of a null becomes "null".
std::string typeName(std::string_view signature) {
    if (signature == "Z") return "boolean";
    if (signature == "I") return "int";
    if (signature == "J") return "long";
    if (signature == "F") return "float";
    if (signature == "D") return "double";
    if (signature == "Ljava/lang/String;") return "String";
    if (signature == "[J") return "long[]";
    if (signature == "[I") return "int[]";
    if (signature.empty()) return "null";
    return "object";
}

// The values 25 and 125 with type "long[]" give "long[]{25, 125}"; an empty vector gives
// "long[]{}".
template <class T> std::string arrayText(const char* type, const std::vector<T>& values) {
    std::string out = std::string(type) + "{";
    for (std::size_t i = 0; i < values.size(); ++i) out += (i ? ", " : "") + std::to_string(values[i]);
    return out + "}";
}

// The stream's default format drops trailing zeros, so 0.5 stays "0.5" where std::to_string gives
// "0.500000". It keeps six significant digits, so the text is for display and not for reading a
// number back.
std::string numberText(double value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

void checkArguments(const std::vector<JavaValue>& args, const char* where);

}  // namespace

AndroidJavaException::AndroidJavaException(std::string javaClass, const std::string& message)
    : std::runtime_error(message), _javaClass(std::move(javaClass)) {}

// ---------------------------------------------------------------- Java objects

namespace {
// Counts up once per instance, so two objects of one class differ in toString(): the first ends in
// "@1b", the next in "@1c".
unsigned nextIdentity() {
    static unsigned next = 0x1b;
    return next++;
}
}  // namespace

JavaInstance::JavaInstance(std::string className) : _className(std::move(className)), _identity(nextIdentity()) {}

std::string JavaInstance::toString() const {
    // Sixteen characters leave room to spare: a 32-bit identity needs at most eight hex digits and
    // the terminator.
    char hash[16];
    std::snprintf(hash, sizeof hash, "%x", _identity);
    return _className + "@" + hash;
}

// ---------------------------------------------------------------- values

JavaValue::JavaValue(const AndroidJavaObject& object) : _value(object._reference) {}

// Null has two forms here: no value at all, and a boxed AndroidJavaObject whose reference is
// empty. An empty string or array is not null, and neither is a released reference.
bool JavaValue::isNull() const {
    if (std::holds_alternative<std::monostate>(_value)) return true;
    if (auto* ref = std::get_if<std::shared_ptr<JavaReference>>(&_value)) return !*ref;
    return false;
}

std::string JavaValue::signature() const {
    if (isNull()) return "";
    // The case numbers are positions in the _value variant, so reordering its alternatives means
    // changing this switch and those in text() and asDouble() too.
    switch (_value.index()) {
        case 1: return "Z";
        case 2: return "I";
        case 3: return "J";
        case 4: return "F";
        case 5: return "D";
        case 6: return "Ljava/lang/String;";
        case 7: return "[J";
        case 8: return "[I";
        default: break;
    }
    // Index 9, an object reference, is what remains here, and isNull() has already ruled out an
    // empty one, so the pointer can be followed.
    std::string name = std::get<std::shared_ptr<JavaReference>>(_value)->instance->className();
    // JNI separates packages with slashes: "android.os.Vibrator" becomes "Landroid/os/Vibrator;".
    // A "$" before a nested class name stays.
    for (char& c : name)
        if (c == '.') c = '/';
    return "L" + name + ";";
}

// The suffixes keep types apart in messages: an int 20 reads 20, a long 20 reads 20L and a float
// 0.5 reads 0.5f. Text inside a string is quoted but not escaped.
std::string JavaValue::text() const {
    if (isNull()) return "null";
    switch (_value.index()) {
        case 1: return std::get<bool>(_value) ? "true" : "false";
        case 2: return std::to_string(std::get<std::int32_t>(_value));
        case 3: return std::to_string(std::get<std::int64_t>(_value)) + "L";
        case 4: return numberText(std::get<float>(_value)) + "f";
        case 5: return numberText(std::get<double>(_value));
        case 6: return "\"" + std::get<std::string>(_value) + "\"";
        case 7: return arrayText("long[]", std::get<std::vector<std::int64_t>>(_value));
        case 8: return arrayText("int[]", std::get<std::vector<std::int32_t>>(_value));
        default: return std::get<std::shared_ptr<JavaReference>>(_value)->instance->toString();
    }
}

namespace {
// Matches the stored type exactly and converts nothing: asLong() on an int 20 throws "The value is
// 20 (int), not a long; ...". The returned reference points into the JavaValue, so it must not
// outlive that value.
template <class T> const T& expect(const auto& value, const JavaValue& self, const char* where, std::string_view wanted) {
    if (const T* v = std::get_if<T>(&value)) return *v;
    refuse(where, "The value is " + self.text() + " (" + typeName(self.signature()) + "), not " + std::string(wanted) +
                      "; ask for the type the Java member has.");
}
}  // namespace

bool JavaValue::asBool() const { return expect<bool>(_value, *this, "JavaValue::asBool", "a boolean"); }
std::int32_t JavaValue::asInt() const { return expect<std::int32_t>(_value, *this, "JavaValue::asInt", "an int"); }
std::int64_t JavaValue::asLong() const { return expect<std::int64_t>(_value, *this, "JavaValue::asLong", "a long"); }

// Unlike the other getters this one widens, taking int, long, float or double. A long beyond 2^53
// may be rounded; a boolean, a String, an array or null throws.
double JavaValue::asDouble() const {
    switch (_value.index()) {
        case 2: return std::get<std::int32_t>(_value);
        case 3: return static_cast<double>(std::get<std::int64_t>(_value));
        case 4: return std::get<float>(_value);
        case 5: return std::get<double>(_value);
        default: refuse("JavaValue::asDouble", "The value is " + text() + " (" + typeName(signature()) + "), not a number.");
    }
}

const std::string& JavaValue::asString() const { return expect<std::string>(_value, *this, "JavaValue::asString", "a String"); }
const std::vector<std::int64_t>& JavaValue::asLongArray() const {
    return expect<std::vector<std::int64_t>>(_value, *this, "JavaValue::asLongArray", "a long[]");
}
const std::vector<std::int32_t>& JavaValue::asIntArray() const {
    return expect<std::vector<std::int32_t>>(_value, *this, "JavaValue::asIntArray", "an int[]");
}

// The result shares the JavaReference with the boxed value, so a dispose() through either is seen
// by both. A released reference is unboxed without complaint, which checkArguments() relies on to
// inspect it.
AndroidJavaObject JavaValue::asObject() const {
    AndroidJavaObject object;
    if (isNull()) return object;
    object._reference = expect<std::shared_ptr<JavaReference>>(_value, *this, "JavaValue::asObject", "an object");
    return object;
}

// ---------------------------------------------------------------- objects

AndroidJavaObject::AndroidJavaObject(std::shared_ptr<JavaInstance> instance)
    : _reference(instance ? std::make_shared<JavaReference>(JavaReference{std::move(instance), false}) : nullptr) {}

bool AndroidJavaObject::isNull() const { return !_reference; }

// Reads the instance directly, so it still answers after dispose(), which keeps the instance
// pointer; the refusal messages depend on that.
std::string AndroidJavaObject::className() const { return _reference ? _reference->instance->className() : ""; }

std::string AndroidJavaObject::toString() const { return _reference ? _reference->instance->toString() : "null"; }

// Refuses a null reference, then a released one, then a released argument, so the device isn't
// reached with any of them. An empty result signature accepts any result.
JavaValue AndroidJavaObject::invoke(std::string_view method, std::vector<JavaValue> args, std::string_view result) {
    const char* where = "AndroidJavaObject::call";
    if (!_reference) refuse(where, "The reference is null; " + std::string(method) + "() needs an object.");
    if (_reference->released)
        refuse(where, "The reference to " + _reference->instance->className() + " was released by dispose(); get a new one.");
    checkArguments(args, where);
    // Hold the object for the call even if the body drops the last other reference.
    std::shared_ptr<JavaInstance> self = _reference->instance;
    return AndroidDevice::current().call(*self, method, args, result, where);
}

// The flag is set in the shared JavaReference before the release is recorded, so a second
// dispose(), even through a copy, returns early and records nothing.
void AndroidJavaObject::dispose() {
    if (!_reference || _reference->released) return;
    _reference->released = true;
    AndroidDevice::current().recordRelease(_reference->instance->className());
}

// A null reference counts as not disposed, since it has nothing to release.
bool AndroidJavaObject::disposed() const { return _reference && _reference->released; }

// Compares instances and not references, so two separately obtained references to one object
// match, even if one has been released. Two nulls match; a null and an object don't.
bool AndroidJavaObject::sameObject(const AndroidJavaObject& other) const {
    if (!_reference || !other._reference) return !_reference && !other._reference;
    return _reference->instance == other._reference->instance;
}

// ---------------------------------------------------------------- classes

AndroidJavaClass::AndroidJavaClass(std::string_view className) : _className(className) {
    // The lookup is made for its check alone, so that a class the phone lacks fails here and not
    // at the first call.
    AndroidDevice::current().findClass(_className, "AndroidJavaClass::AndroidJavaClass");
}

// The flag belongs to this AndroidJavaClass alone: a copy made before dispose() stays usable,
// unlike copies of an AndroidJavaObject.
void AndroidJavaClass::checkUsable(const char* method) const {
    if (_disposed) refuse(method, "The class reference to " + _className + " was released by dispose(); make a new AndroidJavaClass.");
}

JavaValue AndroidJavaClass::getStaticValue(std::string_view field, std::string_view type) {
    checkUsable("AndroidJavaClass::getStatic");
    return AndroidDevice::current().getStatic(_className, field, type, "AndroidJavaClass::getStatic");
}

JavaValue AndroidJavaClass::invokeStatic(std::string_view method, std::vector<JavaValue> args, std::string_view result) {
    const char* where = "AndroidJavaClass::callStatic";
    checkUsable(where);
    checkArguments(args, where);
    return AndroidDevice::current().callStatic(_className, method, args, result, where);
}

void AndroidJavaClass::dispose() {
    if (_disposed) return;
    _disposed = true;
    AndroidDevice::current().recordRelease(_className);
}

namespace {
void checkArguments(const std::vector<JavaValue>& args, const char* where) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string signature = args[i].signature();
        // Only object references can be released. Null has an empty signature, primitives and
        // arrays don't start with "L", and String does but holds no reference, so asObject() would
        // throw on it.
        if (!signature.starts_with("L") || signature == "Ljava/lang/String;") continue;
        // Positions in the message count from one: a released reference at index 0 is reported as
        // "Argument 1".
        if (AndroidJavaObject object = args[i].asObject(); object.disposed())
            refuse(where, "Argument " + std::to_string(i + 1) + " is a reference to " + object.className() +
                              " that was released by dispose().");
    }
}
}  // namespace

}  // namespace engine::android
