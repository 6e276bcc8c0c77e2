/*
 * Answers Java bridge calls from a table of modelled classes instead of a real phone. A find,
 * static read, static call or object call runs inside perform(), which records it first; the class
 * is then looked up, the member is matched by name, signature and API level, and its small
 * function runs against the device. Refusals travel as JavaThrow up to perform(), which marks the
 * record and throws AndroidJavaException. Vibrator calls also add to a second list that holds the
 * vibrations themselves. Both lists and the phone's settings belong to the device of the current
 * run.
 */
#include "engine/platform/AndroidDevice.h"

#include "engine/core/RunState.h"
#include "engine/platform/JavaInstance.h"

#include <algorithm>
#include <cctype>
#include <functional>

namespace engine::android {

namespace {

// What a Java method throws: turned into an AndroidJavaException by the device.
struct JavaThrow {
    // The class name ends up in both the call record and the exception; the message goes into the
    // exception alone.
    std::string javaClass;
    std::string message;
};

constexpr const char* ILLEGAL_ARGUMENT = "java.lang.IllegalArgumentException";
constexpr const char* NULL_POINTER = "java.lang.NullPointerException";
constexpr const char* NO_SUCH_METHOD = "java.lang.NoSuchMethodError";
constexpr const char* NO_SUCH_FIELD = "java.lang.NoSuchFieldError";
constexpr const char* CLASS_NOT_FOUND = "java.lang.ClassNotFoundException";
constexpr const char* INDEX_OUT_OF_BOUNDS = "java.lang.ArrayIndexOutOfBoundsException";

constexpr const char* ACTIVITY_CLASS = "android.app.Activity";
constexpr const char* VIBRATOR_CLASS = "android.os.Vibrator";
constexpr const char* EFFECT_CLASS = "android.os.VibrationEffect";
constexpr const char* LOCALE_CLASS = "java.util.Locale";

// java.util.Arrays.toString: "[25, 125, 25]".
template <class T> std::string arrayText(const std::vector<T>& values) {
    std::string out = "[";
    // An empty vector gives "[]", as the separator is written only before the second and later
    // entries.
    for (std::size_t i = 0; i < values.size(); ++i) out += (i ? ", " : "") + std::to_string(values[i]);
    return out + "]";
}

// ---------------------------------------------------------------- modelled objects

class VibrationEffectInstance final : public JavaInstance {
public:
    // The form decides which fields count: OneShot has one entry in each vector, Waveform uses
    // both vectors and the repeat index, and Prebaked uses just the effect id.
    enum class Form { OneShot, Waveform, Prebaked };
    VibrationEffectInstance(Form form, std::vector<std::int64_t> timings, std::vector<std::int32_t> amplitudes, int repeat,
                            int effectId)
        : JavaInstance(EFFECT_CLASS), _form(form), _timings(std::move(timings)), _amplitudes(std::move(amplitudes)),
          _repeat(repeat), _effectId(effectId) {}

    // Android's own forms, so that a recorded vibrate(effect) shows what was played.
    std::string toString() const override {
        switch (_form) {
            case Form::OneShot:
                // front() needs a filled vector; createOneShot passes exactly one duration and one
                // amplitude.
                return "OneShot{mDuration=" + std::to_string(_timings.front()) +
                       ", mAmplitude=" + std::to_string(_amplitudes.front()) + "}";
            case Form::Waveform:
                return "Waveform{mTimings=" + arrayText(_timings) + ", mAmplitudes=" + arrayText(_amplitudes) +
                       ", mRepeat=" + std::to_string(_repeat) + "}";
            case Form::Prebaked: return "Prebaked{mEffectId=" + std::to_string(_effectId) + ", mFallback=true}";
        }
        return JavaInstance::toString();
    }

    // The vibration this effect makes when the vibrator plays it.
    Vibration vibration() const {
        switch (_form) {
            case Form::OneShot: return {Vibration::Kind::OneShot, _timings, _amplitudes, -1, -1};
            case Form::Waveform: return {Vibration::Kind::Waveform, _timings, _amplitudes, _repeat, -1};
            case Form::Prebaked: break;
        }
        // A prebaked effect carries no timings, so totalMilliseconds() gives 0 for it.
        return {Vibration::Kind::Predefined, {}, {}, -1, _effectId};
    }

private:
    Form _form;
    std::vector<std::int64_t> _timings;
    std::vector<std::int32_t> _amplitudes;
    int _repeat;
    int _effectId;
};

class LocaleInstance final : public JavaInstance {
public:
    LocaleInstance(std::string language, std::string country)
        : JavaInstance(LOCALE_CLASS), _language(std::move(language)), _country(std::move(country)) {}
    const std::string& language() const { return _language; }
    const std::string& country() const { return _country; }
    std::string toString() const override {
        // With "en" and "US" the text is "en_US"; without a country it is "en", with no trailing
        // underscore.
        if (_country.empty()) return _language;
        return _language + "_" + _country;
    }

private:
    std::string _language;
    std::string _country;
};

// ---------------------------------------------------------------- the class table

using Args = std::vector<JavaValue>;
using MethodBody = JavaValue (*)(AndroidDevice& device, JavaInstance* self, const Args& args);

// One overload of a Java method; overloads are separate entries with the same name. The body runs
// after resolve() has matched the number and types of the arguments, so it may index args without
// checking the size, but it must still expect null for a reference parameter.
struct JavaMethod {
    std::string_view name;
    std::vector<std::string_view> params;  // JNI signatures
    std::string_view result;               // "V" for void
    int sinceApi;
    MethodBody body;

    std::string signature() const {
        std::string out = std::string(name) + "(";
        for (auto p : params) out += p;
        return out + ")" + std::string(result);
    }
};

struct JavaField {
    std::string_view name;
    std::string_view type;
    int sinceApi;
    // Called at each read, so SDK_INT follows a later setApiLevel().
    JavaValue (*value)(AndroidDevice& device);
};

struct JavaClassModel {
    std::string_view name;
    int sinceApi;
    std::vector<JavaField> fields;
    std::vector<JavaMethod> statics;
    std::vector<JavaMethod> methods;
};

std::vector<std::int64_t> longArray(const JavaValue& value) {
    // parameterFits() lets null through for an array parameter, so it has to be caught here,
    // before the value is read as an array.
    if (value.isNull()) throw JavaThrow{NULL_POINTER, "the long[] argument is null"};
    return value.asLongArray();
}

std::vector<std::int32_t> intArray(const JavaValue& value) {
    if (value.isNull()) throw JavaThrow{NULL_POINTER, "the int[] argument is null"};
    return value.asIntArray();
}

// VibrationEffect.Waveform.validate(), in Android's order and words.
void validateWaveform(const std::vector<std::int64_t>& timings, const std::vector<std::int32_t>& amplitudes, int repeat) {
    // The first failing check picks the message. Timings {0, 0} stop at the second check, while
    // {-5, 10} pass it and stop at the third. Two empty arrays have equal length and are refused
    // by the second check, since no entry is non-zero.
    if (timings.size() != amplitudes.size())
        throw JavaThrow{ILLEGAL_ARGUMENT, "timing and amplitude arrays must be of equal length (timings.length=" +
                                              std::to_string(timings.size()) +
                                              ", amplitudes.length=" + std::to_string(amplitudes.size()) + ")"};
    if (std::none_of(timings.begin(), timings.end(), [](std::int64_t t) { return t != 0; }))
        throw JavaThrow{ILLEGAL_ARGUMENT, "at least one timing must be non-zero (timings=" + arrayText(timings) + ")"};
    if (std::any_of(timings.begin(), timings.end(), [](std::int64_t t) { return t < 0; }))
        throw JavaThrow{ILLEGAL_ARGUMENT, "timings must all be >= 0 (timings=" + arrayText(timings) + ")"};
    if (std::any_of(amplitudes.begin(), amplitudes.end(), [](std::int32_t a) { return a < -1 || a > 255; }))
        throw JavaThrow{ILLEGAL_ARGUMENT,
                        "amplitudes must all be DEFAULT_AMPLITUDE or between 0 and 255 (amplitudes=" + arrayText(amplitudes) + ")"};
    // The cast keeps the comparison signed; against an unsigned size, -1 would turn into a huge
    // index and be refused. With three timings, -1 to 2 are accepted.
    if (repeat < -1 || repeat >= static_cast<int>(timings.size()))
        throw JavaThrow{ILLEGAL_ARGUMENT, "repeat index must be within the bounds of the timings array (timings.length=" +
                                              std::to_string(timings.size()) + ", index=" + std::to_string(repeat) + ")"};
}

JavaValue makeWaveform(std::vector<std::int64_t> timings, std::vector<std::int32_t> amplitudes, int repeat) {
    // Must come before the moves below, because the checks and their messages read both arrays.
    validateWaveform(timings, amplitudes, repeat);
    return JavaValue(AndroidJavaObject(std::make_shared<VibrationEffectInstance>(
        VibrationEffectInstance::Form::Waveform, std::move(timings), std::move(amplitudes), repeat, 0)));
}


// An object made in code under the locale's class name is not a locale the phone made.
const LocaleInstance& localeOf(JavaInstance* self) {
    // The cast tests the real C++ type, not the class name, so a plain JavaInstance named
    // java.util.Locale fails it and is refused below.
    if (auto* locale = dynamic_cast<LocaleInstance*>(self)) return *locale;
    throw JavaThrow{"java.lang.ClassCastException", self->className() + " is not a locale of this phone"};
}

// Relies on the virtual toString(), so effects and locales answer with their own text and other
// objects with that of JavaInstance.
JavaValue objectToString(AndroidDevice&, JavaInstance* self, const Args&) { return self->toString(); }

// An effect argument as the phone made it; null is Android's NullPointerException.
const VibrationEffectInstance& effectOf(const JavaValue& value) {
    // This pointer is gone on return; the reference handed back stays valid because the argument
    // still owns the object. Use it only while that argument lives.
    std::shared_ptr<JavaInstance> instance = AndroidDevice::instanceOf(value);
    if (!instance) throw JavaThrow{NULL_POINTER, "the VibrationEffect argument is null"};
    if (auto* effect = dynamic_cast<const VibrationEffectInstance*>(instance.get())) return *effect;
    throw JavaThrow{"java.lang.ClassCastException", instance->className() + " is not a VibrationEffect of this phone"};
}

// The modelled phone itself: each entry lists a class name, its first API level, static fields,
// static methods and object methods, in that order. A new member needs a row here with its JNI
// signature and level, and lookup and level checks then apply to it without further code.
const std::vector<JavaClassModel>& classTable() {
    // Built on first use and not changed afterwards, so the pointers and references that
    // findModel() and resolve() hand out stay valid.
    static const std::vector<JavaClassModel> table{
        {PLAYER_CLASS, 1,
         {{"currentActivity", "Landroid/app/Activity;", 1,
           [](AndroidDevice& d) { return d.hasActivity() ? JavaValue(AndroidJavaObject(d.activity())) : JavaValue(); }}},
         {},
         {}},
        {ACTIVITY_CLASS, 1, {}, {},
         {{"getSystemService", {"Ljava/lang/String;"}, "Ljava/lang/Object;", 1,
           [](AndroidDevice& d, JavaInstance*, const Args& a) {
               // Unknown service names give null, as on a phone.
               if (!a[0].isNull() && a[0].asString() == "vibrator" && d.hasVibratorService())
                   return JavaValue(AndroidJavaObject(d.vibrator()));
               // A null name, a name other than "vibrator" and a phone without the vibrator
               // service all end here.
               return JavaValue();
           }}}},
        {VIBRATOR_CLASS, 1, {}, {},
         {{"hasVibrator", {}, "Z", 11, [](AndroidDevice& d, JavaInstance*, const Args&) { return JavaValue(d.hasVibrator()); }},
          {"vibrate", {"J"}, "V", 1,
           [](AndroidDevice& d, JavaInstance*, const Args& a) {
               // The values follow the field order of Vibration: kind, timings, amplitudes,
               // repeat, effect id. Amplitudes stay empty because this call names no strength.
               d.recordVibration({Vibration::Kind::LegacyDuration, {a[0].asLong()}, {}, -1, -1});
               return JavaValue();
           }},
          {"vibrate", {"[J", "I"}, "V", 1,
           [](AndroidDevice& d, JavaInstance*, const Args& a) {
               // A null pattern is refused here, before the repeat index is looked at.
               std::vector<std::int64_t> pattern = longArray(a[0]);
               int repeat = a[1].asInt();
               // The one argument check the legacy call has always made.
               if (repeat < -1 || repeat >= static_cast<int>(pattern.size()))
                   throw JavaThrow{INDEX_OUT_OF_BOUNDS,
                                   "length=" + std::to_string(pattern.size()) + "; index=" + std::to_string(repeat)};
               // Reached after the index check, so a pattern of 4 entries arrives with a repeat of
               // -1 to 3, and an empty one with -1. The pattern is moved last, as the check needs
               // its size.
               d.recordVibration({Vibration::Kind::LegacyPattern, std::move(pattern), {}, repeat, -1});
               return JavaValue();
           }},
          {"vibrate", {"Landroid/os/VibrationEffect;"}, "V", 26,
           [](AndroidDevice& d, JavaInstance*, const Args& a) {
               // effectOf() throws for a null or foreign object before anything is added, so a
               // refused effect appears in calls() but not in vibrations().
               d.recordVibration(effectOf(a[0]).vibration());
               return JavaValue();
           }},
          {"cancel", {}, "V", 1,
           [](AndroidDevice& d, JavaInstance*, const Args&) {
               // Cancelling adds an entry and removes none, so a reader of the list meets it in
               // order after the vibrations it stops.
               d.recordVibration({Vibration::Kind::Cancel, {}, {}, -1, -1});
               return JavaValue();
           }}}},
        {"android.os.Build$VERSION", 1,
         {{"SDK_INT", "I", 4, [](AndroidDevice& d) { return JavaValue(d.apiLevel()); }}},
         {},
         {}},
        {EFFECT_CLASS, 26,
         {{"DEFAULT_AMPLITUDE", "I", 26, [](AndroidDevice&) { return JavaValue(-1); }},
          {"EFFECT_CLICK", "I", 29, [](AndroidDevice&) { return JavaValue(0); }},
          {"EFFECT_DOUBLE_CLICK", "I", 29, [](AndroidDevice&) { return JavaValue(1); }},
          {"EFFECT_TICK", "I", 29, [](AndroidDevice&) { return JavaValue(2); }},
          {"EFFECT_HEAVY_CLICK", "I", 29, [](AndroidDevice&) { return JavaValue(5); }}},
         {{"createOneShot", {"J", "I"}, "Landroid/os/VibrationEffect;", 26,
           [](AndroidDevice&, JavaInstance*, const Args& a) {
               std::int64_t duration = a[0].asLong();
               int amplitude = a[1].asInt();
               // Zero is refused here, whereas a waveform accepts it as an off step; -1 asks for
               // the default strength. This check runs before the duration check, so
               // createOneShot(0, 0) reports the amplitude.
               if (amplitude < -1 || amplitude == 0 || amplitude > 255)
                   throw JavaThrow{ILLEGAL_ARGUMENT,
                                   "amplitude must either be DEFAULT_AMPLITUDE, or between 1 and 255 inclusive (amplitude=" +
                                       std::to_string(amplitude) + ")"};
               if (duration <= 0)
                   throw JavaThrow{ILLEGAL_ARGUMENT, "duration must be positive (duration=" + std::to_string(duration) + ")"};
               return JavaValue(AndroidJavaObject(std::make_shared<VibrationEffectInstance>(
                   VibrationEffectInstance::Form::OneShot, std::vector<std::int64_t>{duration},
                   std::vector<std::int32_t>{amplitude}, -1, 0)));
           }},
          {"createWaveform", {"[J", "I"}, "Landroid/os/VibrationEffect;", 26,
           [](AndroidDevice&, JavaInstance*, const Args& a) {
               // Android's on/off form: even entries off, odd entries at the default strength.
               std::vector<std::int64_t> timings = longArray(a[0]);
               // Same length as the timings by construction, so the length check in
               // validateWaveform() cannot fail for this overload.
               std::vector<std::int32_t> amplitudes(timings.size(), 0);
               // Timings {125, 25, 0, 25} get amplitudes {0, -1, 0, -1}: 125 ms off, 25 ms on, no
               // pause, 25 ms on.
               for (std::size_t i = 1; i < timings.size(); i += 2) amplitudes[i] = -1;
               return makeWaveform(std::move(timings), std::move(amplitudes), a[1].asInt());
           }},
          {"createWaveform", {"[J", "[I", "I"}, "Landroid/os/VibrationEffect;", 26,
           [](AndroidDevice&, JavaInstance*, const Args& a) { return makeWaveform(longArray(a[0]), intArray(a[1]), a[2].asInt()); }},
          {"createPredefined", {"I"}, "Landroid/os/VibrationEffect;", 29,
           [](AndroidDevice&, JavaInstance*, const Args& a) {
               int id = a[0].asInt();
               // The prebaked effects a phone knows: click, double click, tick, thud, pop, heavy click, texture tick.
               static constexpr int KNOWN[] = {0, 1, 2, 3, 4, 5, 21};
               // Ids 3, 4 and 21 pass although the table has no static field for them, so a caller
               // gives those as plain numbers.
               if (std::find(std::begin(KNOWN), std::end(KNOWN), id) == std::end(KNOWN))
                   throw JavaThrow{ILLEGAL_ARGUMENT, "Unknown prebaked effect type (value=" + std::to_string(id) + ")"};
               return JavaValue(AndroidJavaObject(std::make_shared<VibrationEffectInstance>(
                   VibrationEffectInstance::Form::Prebaked, std::vector<std::int64_t>{}, std::vector<std::int32_t>{}, -1, id)));
           }}},
         {}},
        {LOCALE_CLASS, 1, {},
         {{"getDefault", {}, "Ljava/util/Locale;", 1,
           [](AndroidDevice& d, JavaInstance*, const Args&) {
               // Each call makes a new object with its own copy of the strings; a later
               // setLocale() does not change a Locale fetched earlier.
               return JavaValue(AndroidJavaObject(std::make_shared<LocaleInstance>(d.language(), d.country())));
           }}},
         {{"getLanguage", {}, "Ljava/lang/String;", 1,
           [](AndroidDevice&, JavaInstance* self, const Args&) { return JavaValue(localeOf(self).language()); }},
          {"getCountry", {}, "Ljava/lang/String;", 1,
           [](AndroidDevice&, JavaInstance* self, const Args&) { return JavaValue(localeOf(self).country()); }}}},
    };
    return table;
}

// Kept outside the table so that classes need not list it; resolve() offers it for object calls
// when the class has no toString of its own.
const JavaMethod OBJECT_TO_STRING{"toString", {}, "Ljava/lang/String;", 1, objectToString};

// Compares the full Java name exactly, with "$" before a nested class, and returns null for a
// class that is not modelled.
const JavaClassModel* findModel(std::string_view name) {
    for (const JavaClassModel& model : classTable())
        if (model.name == name) return &model;
    return nullptr;
}

bool parameterFits(std::string_view parameter, const JavaValue& arg) {
    // Types must be equal, with no widening as in Java source: an "I" argument does not fit a "J"
    // parameter, so vibrate with an int finds no overload.
    std::string signature = arg.signature();
    // null fits any reference type, as in Java.
    if (signature.empty()) return parameter.starts_with("L") || parameter.starts_with("[");
    return parameter == signature;
}

// "" takes any result; "L" any object but a String (which crosses the bridge as a value).
bool resultFits(std::string_view wanted, std::string_view result) {
    if (wanted.empty()) return true;
    // Arrays and primitives do not count as objects here, since their signatures start with
    // another letter.
    if (wanted == "L") return result.starts_with("L") && result != "Ljava/lang/String;";
    return wanted == result;
}

// Writes the call as the caller asked for it, for the error message: getSystemService with a null
// argument and result "L" becomes "getSystemService(null)<object>".
std::string requested(std::string_view name, const Args& args, std::string_view result) {
    std::string out = std::string(name) + "(";
    for (const JavaValue& a : args) out += a.signature().empty() ? "null" : a.signature();
    out += ")";
    if (result == "L") out += "<object>";
    else out += result;
    return out;
}

// Finds the overload to run in three steps: collect by name, pick the first whose argument count,
// result and parameter types fit, then check its API level. For vibrate(null) the VibrationEffect
// overload is picked, as null fits neither "J" nor the two-argument form. It throws JavaThrow when
// nothing fits, so it has to run inside perform().
const JavaMethod& resolve(const JavaClassModel& model, const std::vector<JavaMethod>& methods, bool isStatic,
                          std::string_view name, const Args& args, std::string_view result, int apiLevel) {
    std::vector<const JavaMethod*> named;
    for (const JavaMethod& m : methods)
        if (m.name == name) named.push_back(&m);
    if (!isStatic && name == "toString" && named.empty()) named.push_back(&OBJECT_TO_STRING);

    const JavaMethod* match = nullptr;
    for (const JavaMethod* m : named) {
        // The count is compared first, so the loop below can index params and args together.
        if (m->params.size() != args.size() || !resultFits(result, m->result)) continue;
        bool fits = true;
        for (std::size_t i = 0; i < args.size() && fits; ++i) fits = parameterFits(m->params[i], args[i]);
        if (fits) {
            match = m;
            break;
        }
    }
    std::string kind = isStatic ? "static method " : "method ";
    if (match) {
        // Checked after matching rather than as part of it, so the message can name the level the
        // method came with. At API level 28, createPredefined is found and then refused because it
        // came with 29.
        if (match->sinceApi > apiLevel)
            throw JavaThrow{NO_SUCH_METHOD, "no " + kind + match->signature() + " in " + std::string(model.name) +
                                                " at API level " + std::to_string(apiLevel) + "; it came with API level " +
                                                std::to_string(match->sinceApi)};
        return *match;
    }
    std::string message = "no " + kind + requested(name, args, result) + " in " + std::string(model.name);
    // The name exists but no overload fits, so the message lists those there are, with the level
    // of each that came after API 1.
    if (!named.empty()) {
        message += "; it has";
        for (std::size_t i = 0; i < named.size(); ++i) {
            message += (i ? ", " : " ") + named[i]->signature();
            if (named[i]->sinceApi > 1) message += " (API " + std::to_string(named[i]->sinceApi) + ")";
        }
    }
    throw JavaThrow{NO_SUCH_METHOD, message};
}

std::string asciiLower(std::string_view text) {
    std::string out(text);
    // The cast to unsigned char is required: std::tolower has undefined behaviour for negative
    // values, which a byte above 127 gives where char is signed.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string asciiUpper(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

// ---------------------------------------------------------------- calls

std::string JavaCall::text() const {
    std::string out;
    switch (kind) {
        case Kind::FindClass: out = "find " + className; break;
        case Kind::Release: out = "release " + className; break;
        case Kind::GetStatic: out = className + "." + member; break;
        case Kind::CallStatic:
        case Kind::Call: {
            out = className + "." + member + "(";
            for (std::size_t i = 0; i < args.size(); ++i) out += (i ? ", " : "") + args[i].text();
            out += ")";
            break;
        }
    }
    // Filled in by perform() alone, so an accepted call and a release end without the arrow.
    if (!refusedWith.empty()) out += " -> " + refusedWith;
    return out;
}

// ---------------------------------------------------------------- the device

// Each run gets a phone with the default settings and an empty record.
AndroidDevice& AndroidDevice::current() {
    // One key serves all runs, while the device behind it belongs to the current run. The lambda
    // uses new because the constructor is private and std::make_unique could not reach it.
    static const std::size_t key = RunState::newKey();
    return RunState::current().valueAt<AndroidDevice>(key, [] { return new AndroidDevice(); });
}

// Restores the same defaults as the member initialisers in the header; change both together. The
// activity and vibrator objects are kept, so references to them still mean the same Java object.
void AndroidDevice::reset() {
    _apiLevel = 30;
    _hasVibrator = true;
    _hasActivity = true;
    _hasVibratorService = true;
    _language = "en";
    _country = "US";
    _calls.clear();
    _vibrations.clear();
}

void AndroidDevice::setLocale(std::string_view language, std::string_view country) {
    // Lower case comes first so that the old codes are matched whatever the input case: ("HE",
    // "il") is kept as "iw" and "IL".
    std::string lower = asciiLower(language);
    if (lower == "he") lower = "iw";
    else if (lower == "yi") lower = "ji";
    else if (lower == "id") lower = "in";
    _language = std::move(lower);
    _country = asciiUpper(country);
}

std::vector<std::string> AndroidDevice::callTexts() const {
    std::vector<std::string> texts;
    texts.reserve(_calls.size());
    for (const JavaCall& c : _calls) texts.push_back(c.text());
    return texts;
}

std::shared_ptr<JavaInstance> AndroidDevice::activity() {
    // Made at the first request, whatever hasActivity() says; the currentActivity field tests that
    // flag before it asks for the object.
    if (!_activity) _activity = std::make_shared<JavaInstance>(ACTIVITY_CLASS);
    return _activity;
}

std::shared_ptr<JavaInstance> AndroidDevice::vibrator() {
    if (!_vibrator) _vibrator = std::make_shared<JavaInstance>(VIBRATOR_CLASS);
    return _vibrator;
}

namespace {

// Records the call, runs it, and marks the record when the phone refuses it.
template <class F> JavaValue perform(std::vector<JavaCall>& calls, JavaCall call, const char* where, F&& body) {
    // An index stays right if the vector grows and moves its entries while the body runs; a
    // reference would not.
    std::size_t index = calls.size();
    // Recorded before the body runs, so refused calls are in the record too, in the order they
    // were made.
    calls.push_back(std::move(call));
    try {
        return body();
    } catch (const JavaThrow& t) {
        calls[index].refusedWith = t.javaClass;
        // The text starts with the bridge method in brackets, then the Java class and the message,
        // as in "java.lang.NullPointerException: the long[] argument is null".
        throw AndroidJavaException(t.javaClass, std::string("[") + where + "] " + t.javaClass + ": " + t.message);
    } catch (const AndroidJavaException& e) {
        // A value of the wrong type inside a body: the signature already matched, so this is a bug here.
        calls[index].refusedWith = e.javaClass();
        throw;
    }
}

const JavaClassModel& modelOf(const std::string& className) {
    const JavaClassModel* model = findModel(className);
    // Like the other JavaThrow sources, this must be called inside perform(), which turns it into
    // the exception callers of the bridge can catch.
    if (!model) throw JavaThrow{CLASS_NOT_FOUND, "Didn't find class \"" + className + "\""};
    return *model;
}

void checkClassLevel(const JavaClassModel& model, int apiLevel) {
    // Used for finds and static access. call() leaves it out and checks just the level of the
    // method, as it already holds an object.
    if (model.sinceApi > apiLevel)
        throw JavaThrow{CLASS_NOT_FOUND, "Didn't find class \"" + std::string(model.name) + "\" at API level " +
                                             std::to_string(apiLevel) + "; it came with API level " + std::to_string(model.sinceApi)};
}

}  // namespace

void AndroidDevice::findClass(const std::string& className, const char* where) {
    // The body returns an empty value because perform() expects one; the outcome of a find is
    // whether it throws. Finding android.os.VibrationEffect throws at API level 25 and passes at
    // 26.
    perform(_calls, {JavaCall::Kind::FindClass, className, "", {}, ""}, where, [&] {
        checkClassLevel(modelOf(className), _apiLevel);
        return JavaValue();
    });
}

JavaValue AndroidDevice::getStatic(const std::string& className, std::string_view field, std::string_view type,
                                   const char* where) {
    return perform(_calls, {JavaCall::Kind::GetStatic, className, std::string(field), {}, ""}, where, [&] {
        const JavaClassModel& model = modelOf(className);
        checkClassLevel(model, _apiLevel);
        for (const JavaField& f : model.fields) {
            if (f.name != field) continue;
            // The type is checked before the level. Asking for SDK_INT as "J" gives "no static
            // field SDK_INT of type J in android.os.Build$VERSION; it is I".
            if (!resultFits(type, f.type))
                throw JavaThrow{NO_SUCH_FIELD, "no static field " + std::string(field) + " of type " +
                                                   std::string(type == "L" ? "<object>" : type) + " in " + className +
                                                   "; it is " + std::string(f.type)};
            if (f.sinceApi > _apiLevel)
                throw JavaThrow{NO_SUCH_FIELD, "no static field " + std::string(field) + " in " + className +
                                                   " at API level " + std::to_string(_apiLevel) +
                                                   "; it came with API level " + std::to_string(f.sinceApi)};
            return f.value(*this);
        }
        throw JavaThrow{NO_SUCH_FIELD, "no static field " + std::string(field) + " in " + className};
    });
}

JavaValue AndroidDevice::callStatic(const std::string& className, std::string_view method, const std::vector<JavaValue>& args,
                                    std::string_view result, const char* where) {
    return perform(_calls, {JavaCall::Kind::CallStatic, className, std::string(method), args, ""}, where, [&] {
        const JavaClassModel& model = modelOf(className);
        // The class level comes before the method lookup, which decides the exception:
        // createPredefined gives ClassNotFoundException at API level 25 and NoSuchMethodError at
        // 26 to 28.
        checkClassLevel(model, _apiLevel);
        const JavaMethod& m = resolve(model, model.statics, true, method, args, result, _apiLevel);
        // There is no object for a static call, so static bodies must not use self.
        return m.body(*this, nullptr, args);
    });
}

JavaValue AndroidDevice::call(JavaInstance& object, std::string_view method, const std::vector<JavaValue>& args,
                              std::string_view result, const char* where) {
    return perform(_calls, {JavaCall::Kind::Call, object.className(), std::string(method), args, ""}, where, [&] {
        // An object whose class name is not in the table is refused here, at its first call,
        // toString included.
        const JavaClassModel& model = modelOf(object.className());
        const JavaMethod& m = resolve(model, model.methods, false, method, args, result, _apiLevel);
        return m.body(*this, &object, args);
    });
}

std::shared_ptr<JavaInstance> AndroidDevice::instanceOf(const JavaValue& value) {
    // Gives null in three cases: the value holds another type, the reference pointer is empty, or
    // the reference holds no instance.
    const auto* reference = std::get_if<std::shared_ptr<JavaReference>>(&value._value);
    return reference && *reference ? (*reference)->instance : nullptr;
}

namespace {

std::string joined(const std::vector<std::int64_t>& values) {
    std::string out;
    for (std::size_t i = 0; i < values.size(); ++i) out += (i ? ", " : "") + std::to_string(values[i]);
    return out;
}

std::string joined(const std::vector<std::int32_t>& values) {
    std::string out;
    for (std::size_t i = 0; i < values.size(); ++i) out += (i ? ", " : "") + std::to_string(values[i]);
    return out;
}

// A negative index reads "once"; 0 is a real position and reads "repeating from entry 0".
std::string repeatText(int repeat) { return repeat < 0 ? "once" : "repeating from entry " + std::to_string(repeat); }

// Covers the ids createPredefined accepts, so a new id there needs a name here. For others the
// text still shows the number, which Vibration::text() adds in brackets.
std::string effectName(int id) {
    switch (id) {
        case 0: return "EFFECT_CLICK";
        case 1: return "EFFECT_DOUBLE_CLICK";
        case 2: return "EFFECT_TICK";
        case 3: return "EFFECT_THUD";
        case 4: return "EFFECT_POP";
        case 5: return "EFFECT_HEAVY_CLICK";
        case 21: return "EFFECT_TEXTURE_TICK";
        default: return "effect";
    }
}

}  // namespace

std::string Vibration::text() const {
    switch (kind) {
        case Kind::Predefined: return "predefined " + effectName(effectId) + " (" + std::to_string(effectId) + ")";
        case Kind::OneShot:
            // front() needs one timing and one amplitude. The effects made here provide them;
            // other code that passes a one-shot to recordVibration() must do so too.
            return "one-shot " + std::to_string(timings.front()) + " ms at amplitude " + std::to_string(amplitudes.front());
        case Kind::Waveform:
            return "waveform " + joined(timings) + " ms at amplitudes " + joined(amplitudes) + ", " + repeatText(repeat);
        case Kind::LegacyDuration: return "legacy " + std::to_string(timings.front()) + " ms";
        case Kind::LegacyPattern: return "legacy pattern off/on " + joined(timings) + " ms, " + repeatText(repeat);
        case Kind::Cancel: return "cancel";
    }
    return "";
}

std::int64_t Vibration::totalMilliseconds() const {
    // Pauses count as well: the pattern 125, 25, 0, 25 gives 175. A predefined effect and a cancel
    // have no timings and give 0.
    std::int64_t total = 0;
    for (std::int64_t t : timings) total += t;
    return total;
}

// Bypasses perform(), since a release runs no modelled method and cannot be refused.
void AndroidDevice::recordRelease(const std::string& className) { _calls.push_back({JavaCall::Kind::Release, className, "", {}, ""}); }

}  // namespace engine::android
