/*
 * Drives an event registry through its three delivery paths: global dispatch to the keys under a
 * name, local dispatch to the sender's own key, and bubbling up the transform parents. Most tests
 * register listeners through the fixture, send an event, and compare a shared journal of
 * "label:kind" entries with the expected order. The captured log is compared as well, because a
 * handler list of another data type is reported there rather than thrown. Later groups change the
 * registry from inside a running handler, destroy targets or unload scenes, and then dispatch
 * again to see what is left. A listener needs its journal pointer set before an event reaches it.
 */
#include "framework/core/Dispatcher.h"
#include "framework/core/Events.h"
#include "framework/core/TovikConstants.h"
#include "framework/core/TovikExtensions.h"

#include "engine/core/Random.h"
#include "tests/support/WorldFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using engine::GameObject;
using testing::ElementsAre;
using testing::IsEmpty;
using Tovik::Dispatcher;
using Tovik::Event;
using Tovik::EventHandler;
namespace ext = Tovik::TovikExtensions;

// A data type of the tests' own, so that messages are checked for a type that gets its printed
// name from a specialization.
enum class GameState { MAP_VIEW, BATTLE_ARENA, PLAYING, END_GAME };

}  // namespace

// A specialization has to be declared in a namespace that encloses the primary template, so the
// unnamed namespace is closed for it and opened again below. GameState stays visible here because
// it belongs to the same source file.
template <> struct Tovik::TypeName<GameState> {
    static std::string_view value() { return "GameState"; }
};

namespace {

// Tests can share one name without disturbing each other, since each fixture instance creates its
// own Dispatcher.
constexpr std::string_view kName = "SceneLoadingProgress";

// Writes "label:kind" into a shared journal for every call, then runs its one-shot action.
class Listener : public engine::Component {
    BL_COMPONENT(Listener)
public:
    std::string label;
    // Not owned. The handlers dereference it without a check, so it must be set before the first
    // event arrives.
    std::vector<std::string>* journal = nullptr;
    // Run by the two float handlers after they have written to the journal, so the listener's own
    // entry comes before anything the action causes.
    std::function<void(Event<float>&)> once;
    // Keeps its value until the next call, so a test that checks for "not called" has to reset it
    // first. onState leaves it alone.
    engine::Object* lastSender = nullptr;

    void onFloat(engine::Object* sender, Event<float>& e) { record(sender, "float", e); }
    // Has the same signature as onFloat, which lets tests register or remove a handler that
    // differs in the method alone.
    void onOther(engine::Object* sender, Event<float>& e) { record(sender, "other", e); }
    void onBool(engine::Object* sender, Event<bool>&) {
        lastSender = sender;
        journal->push_back(label + ":bool");
    }
    void onState(engine::Object*, Event<GameState>&) { journal->push_back(label + ":state"); }

    // Builds a new handler on each call. Removing with it therefore works only if handlers compare
    // by target and method rather than by identity.
    auto floatHandler() { return EventHandler<float>::bind<&Listener::onFloat>(*this); }
    auto otherHandler() { return EventHandler<float>::bind<&Listener::onOther>(*this); }
    auto boolHandler() { return EventHandler<bool>::bind<&Listener::onBool>(*this); }

    bool wantsFrameCallbacks() const override { return false; }

private:
    void record(engine::Object* sender, const char* kind, Event<float>& e) {
        lastSender = sender;
        journal->push_back(label + ":" + kind);
        // The exchange empties the member before the action starts. A nested dispatch that reaches
        // this listener again then just writes its entry; otherwise an action that dispatches the
        // same name would recurse without end.
        if (once) std::exchange(once, nullptr)(e);
    }
};

class DispatcherTest : public testing_support::WorldTest {
protected:
    // Clearing the log last drops whatever the setup wrote, so tests can compare the complete log
    // with what they expect.
    DispatcherTest() : dispatcher(GameObject::create("Dispatcher").addComponent<Dispatcher>()) { log.clear(); }

    // A scene object with one listening component; `parent` makes it a child.
    Listener& listener(const std::string& label, GameObject* parent = nullptr) {
        GameObject& go = GameObject::create(label);
        if (parent) go.transform().setParent(&parent->transform());
        return addListenerTo(go, label);
    }
    // Also puts a second listener on an existing object, which is how tests get two handlers under
    // one key. The label is read when a handler runs, so it may be set after the component was
    // added.
    Listener& addListenerTo(GameObject& go, const std::string& label) {
        auto& l = go.addComponent<Listener>();
        l.label = label;
        l.journal = &journal;
        return l;
    }
    // The key is the game object, not the component, so listeners on one object share a list.
    void registerFloat(Listener& l) { dispatcher.add<float>(kName, l.gameObject(), l.floatHandler()); }
    // By default a global dispatch with a null sender. A local one needs a sender, since its key
    // is what gets looked up.
    void dispatchFloat(engine::Object* sender = nullptr, bool local = false) {
        Event<float> e(kName, 0.5f);
        dispatcher.dispatch(sender, e, local);
    }
    // Builds the line logged by dispatch and propagate. The type is that of the stored list, not
    // of the event: mismatch("dispatch", "Boolean") ends in "Tovik::EventHandler<Boolean>".
    static std::string mismatch(const std::string& where, const std::string& type) {
        return "[Dispatcher::" + where + "] Delegate signatures is not matched with method signature! Tovik::EventHandler<" +
               type + ">";
    }

    Dispatcher& dispatcher;
    std::vector<std::string> journal;
};

// ---------------------------------------------------------------- registration and global dispatch

TEST_F(DispatcherTest, UnregisteredNameDoesNothingAndLogsNothing) {
    Listener& a = listener("a");
    Event<float> e("NOBODY_LISTENS", 1.0f);
    dispatcher.dispatch(&a.gameObject(), e);
    dispatcher.dispatch(&a.gameObject(), e, true);
    dispatcher.propagate(&a.gameObject(), e);
    dispatcher.remove<float>("NOBODY_LISTENS", a.gameObject(), a.floatHandler());
    EXPECT_THAT(journal, IsEmpty());
    EXPECT_THAT(log.lines(), IsEmpty());
    // Neither the deliveries nor the removal may leave an empty entry behind for a name they
    // merely looked up.
    EXPECT_FALSE(dispatcher.hasEvent("NOBODY_LISTENS"));
}

TEST_F(DispatcherTest, GlobalDispatchVisitsKeysInRegistrationOrderAndPassesTheSender) {
    Listener& b = listener("b");
    Listener& a = listener("a");
    Listener& c = listener("c");
    // The labels are out of alphabetical order on purpose of the check: a registry that sorted its
    // keys by label would give a, b, c instead.
    registerFloat(b);
    registerFloat(a);
    registerFloat(c);
    // The sender has no registration of its own, which a global dispatch does not require.
    GameObject& sender = GameObject::create("sender");
    dispatchFloat(&sender);
    EXPECT_THAT(journal, ElementsAre("b:float", "a:float", "c:float"));
    EXPECT_EQ(a.lastSender, &sender);
    EXPECT_EQ(c.lastSender, &sender);
}

TEST_F(DispatcherTest, HandlerAddedTwiceRunsTwiceAndOneRemoveTakesOne) {
    Listener& a = listener("a");
    registerFloat(a);
    registerFloat(a);
    dispatchFloat();
    EXPECT_THAT(journal, ElementsAre("a:float", "a:float"));

    journal.clear();
    dispatcher.remove<float>(kName, a.gameObject(), a.floatHandler());  // a handler built afresh
    dispatchFloat();
    EXPECT_THAT(journal, ElementsAre("a:float"));
    // Duplicates are kept as separate entries, so two adds need two removes. Here one entry of the
    // two is left.
    EXPECT_EQ(dispatcher.handlerCount(kName, a.gameObject()), 1u);
}

TEST_F(DispatcherTest, RemoveFindsOnlyTheSameMethodOfTheSameObject) {
    struct Case {
        const char* what;
        std::function<EventHandler<float>(Listener& registered, Listener& other)> removal;
        bool stillRuns;
    };
    const std::vector<Case> cases = {
        {"same method, same object", [](Listener& r, Listener&) { return r.floatHandler(); }, false},
        {"same method, another object", [](Listener&, Listener& o) { return o.floatHandler(); }, true},
        {"another method, same object", [](Listener& r, Listener&) { return r.otherHandler(); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new object per case keeps the cases apart. Both listeners sit on that object, so the
        // removal has to tell them apart by the handler's target.
        Listener& registered = listener("r");
        Listener& other = addListenerTo(registered.gameObject(), "o");
        // No key is passed to either the add or the removals, so the handler alone has to lead
        // back to its entry.
        dispatcher.add<float>(kName, registered.floatHandler());
        dispatcher.remove<float>(kName, c.removal(registered, other));
        journal.clear();
        dispatchFloat();
        EXPECT_EQ(!journal.empty(), c.stillRuns);
        // Clears the entry that a non-matching removal left, or the next case would find it in its
        // journal. After the matching case there is nothing to remove, and the call does nothing.
        dispatcher.remove<float>(kName, registered.floatHandler());
    }
}

// Targets that are no engine objects: a plain object and a free function.
std::vector<std::string>* g_plainCalls = nullptr;
// Writes through the global pointer, as freeOnFloat must, because a free function has no object in
// which to keep a journal.
struct Plain {
    std::string label;
    void onFloat(engine::Object*, Event<float>&) { g_plainCalls->push_back(label); }
};
void freeOnFloat(engine::Object*, Event<float>&) { g_plainCalls->push_back("free"); }

TEST_F(DispatcherTest, HandlersOfAnotherKindRemoveWhatTheyAdded) {
    // Has to be set again by each test that uses these targets, since the journal belongs to the
    // fixture and ends with it.
    g_plainCalls = &journal;
    Plain plain{"plain"};
    dispatcher.add<float>(kName, EventHandler<float>::bind<&Plain::onFloat>(plain));
    dispatcher.add<float>(kName, EventHandler<float>::bind<&freeOnFloat>());
    dispatchFloat();
    EXPECT_THAT(journal, ElementsAre("plain", "free"));

    // Removed in the opposite order of adding. The name disappears only if both removals find
    // their entry, the one without a target object included.
    dispatcher.remove<float>(kName, EventHandler<float>::bind<&freeOnFloat>());
    dispatcher.remove<float>(kName, EventHandler<float>::bind<&Plain::onFloat>(plain));
    EXPECT_FALSE(dispatcher.hasEvent(kName));
}

TEST_F(DispatcherTest, ComponentsOfOneObjectShareOneListInRegistrationOrder) {
    Listener& first = listener("first");
    Listener& second = addListenerTo(first.gameObject(), "second");
    // The second component registers first, so the expected order can come only from registration
    // and not from the order of the components on the object.
    ext::addListener(second, kName, second.floatHandler());
    ext::addListener(first, kName, first.floatHandler());
    // listenerCount counts keys and handlerCount counts the handlers under one key, hence 1 and 2
    // for two components of one object.
    EXPECT_EQ(dispatcher.listenerCount(kName), 1u);
    EXPECT_EQ(dispatcher.handlerCount(kName, first.gameObject()), 2u);

    Event<float> e(kName, 1.0f);
    ext::dispatchEvent(first, e);
    EXPECT_THAT(journal, ElementsAre("second:float", "first:float"));
    // The helper takes a component but passes its game object on as the sender.
    EXPECT_EQ(second.lastSender, &first.gameObject());
}

TEST_F(DispatcherTest, ListOfAnotherTypeIsReportedOnceAndTheOtherKeysStillRun) {
    Listener& flag = listener("flag");
    Listener& number = listener("number");
    // The mismatching key registers first, so the float handler is reached only if the dispatch
    // goes on after reporting.
    dispatcher.add<bool>(kName, flag.gameObject(), flag.boolHandler());
    registerFloat(number);

    dispatchFloat();
    EXPECT_THAT(journal, ElementsAre("number:float"));
    EXPECT_THAT(log.texts(), ElementsAre(mismatch("dispatch", "Boolean")));
    EXPECT_EQ(log.lines().front().level, engine::LogLevel::Info);
}

TEST_F(DispatcherTest, AddOrRemoveOfAnotherTypeUnderOneKeyIsReportedAndChangesNothing) {
    Listener& a = listener("a");
    registerFloat(a);
    dispatcher.add<bool>(kName, a.gameObject(), a.boolHandler());
    dispatcher.remove<bool>(kName, a.gameObject(), a.boolHandler());
    // Both lines name Single, the type of the list already stored under the key, although the
    // calls were made with bool.
    EXPECT_THAT(log.texts(), ElementsAre("[Dispatcher::add<TEventData>] Delegate signatures is not matched with method "
                                         "signature! Tovik::EventHandler<Single>",
                                         "[Dispatcher::remove<TEventData>] Delegate signatures is not matched with method "
                                         "signature! Tovik::EventHandler<Single>"));
    // The refused add neither replaced nor extended the float list, and the refused remove took
    // nothing from it.
    EXPECT_EQ(dispatcher.handlerCount(kName, a.gameObject()), 1u);
    dispatchFloat();
    EXPECT_THAT(journal, ElementsAre("a:float"));
}

TEST_F(DispatcherTest, MismatchLinesNameTheStoredListsDataType) {
    Listener& a = listener("a");
    dispatcher.add<GameState>(Tovik::Events::ON_GAME_STATE_CHANGED, a.gameObject(),
                              EventHandler<GameState>::bind<&Listener::onState>(a));
    // A float and a bool event meet the same GameState list. Since both lines must say GameState,
    // the name cannot come from the event.
    Event<float> wrong(Tovik::Events::ON_GAME_STATE_CHANGED, 1.0f);
    dispatcher.dispatch(nullptr, wrong);
    Event<bool> flag(Tovik::Events::ON_GAME_STATE_CHANGED, true);
    dispatcher.propagate(&a.gameObject(), flag);
    EXPECT_THAT(log.texts(), ElementsAre(mismatch("dispatch", "GameState"), mismatch("propagate", "GameState")));
    EXPECT_THAT(journal, IsEmpty());
}

TEST_F(DispatcherTest, RemovingTheLastHandlerOfTheLastKeyDropsTheName) {
    Listener& a = listener("a");
    Listener& b = listener("b");
    registerFloat(a);
    registerFloat(b);
    dispatcher.remove<float>(kName, a.gameObject(), a.floatHandler());
    // The name lives as long as one key does: a's list is gone, b's still holds it.
    EXPECT_TRUE(dispatcher.hasEvent(kName));
    // A key that never registered leaves the name as it is.
    dispatcher.remove<float>(kName, a.gameObject(), a.floatHandler());
    EXPECT_TRUE(dispatcher.hasEvent(kName));
    dispatcher.remove<float>(kName, b.gameObject(), b.floatHandler());
    EXPECT_FALSE(dispatcher.hasEvent(kName));

    dispatchFloat();
    EXPECT_THAT(journal, IsEmpty());
    EXPECT_THAT(log.lines(), IsEmpty());
}

TEST_F(DispatcherTest, RegistrationFaultsThrowAndSayWhatToDo) {
    Listener& a = listener("a");
    // The inner catch checks the message and rethrows, so EXPECT_THROW still sees the exception
    // and checks its type.
    EXPECT_THROW(
        {
            try {
                dispatcher.add<float>(kName, a.gameObject(), EventHandler<float>());
            } catch (const std::logic_error& e) {
                EXPECT_THAT(e.what(), testing::StartsWith("[Dispatcher::add] The handler is bound to nothing"));
                throw;
            }
        },
        std::logic_error);
    // The cast gives the null key a definite pointer type, so the call goes to the overload that
    // takes a pointer as key.
    EXPECT_THROW(dispatcher.add<float>(kName, static_cast<const engine::Object*>(nullptr), a.floatHandler()), std::logic_error);
    // A failed add must not leave the name registered with nothing under it.
    EXPECT_FALSE(dispatcher.hasEvent(kName));
}

// ---------------------------------------------------------------- local dispatch

TEST_F(DispatcherTest, LocalDispatchReachesOnlyTheSendersOwnKey) {
    Listener& a = listener("a");
    Listener& b = listener("b");
    Listener& silent = listener("silent");
    registerFloat(a);
    registerFloat(b);

    Event<float> e(kName, 1.0f);
    ext::dispatchEvent(b, e, true);
    EXPECT_THAT(journal, ElementsAre("b:float"));

    // A sender without a key is an ordinary case, so it is passed over without a log line. Once
    // the same sender holds a list of another type, below, the dispatch reports it.
    journal.clear();
    ext::dispatchEvent(silent, e, true);
    EXPECT_THAT(journal, IsEmpty());
    EXPECT_THAT(log.lines(), IsEmpty());

    dispatcher.add<bool>(kName, silent.gameObject(), silent.boolHandler());
    ext::dispatchEvent(silent, e, true);
    EXPECT_THAT(journal, IsEmpty());
    EXPECT_THAT(log.texts(), ElementsAre(mismatch("dispatch", "Boolean")));
}

// ---------------------------------------------------------------- bubbling

class BubblingTest : public DispatcherTest {
protected:
    // The references are initialized in the order of their declaration below, not in the order
    // written here. grandparent must stay declared before parent, and parent before child, because
    // each is used to create the next.
    BubblingTest() : grandparent(listener("grandparent")), parent(listener("parent", &grandparent.gameObject())),
                     child(listener("child", &parent.gameObject())) {}
    Listener& grandparent;
    Listener& parent;
    Listener& child;
};

TEST_F(BubblingTest, RunsFromTheSenderUpToTheRootAndStopsWhereAHandlerSaysSo) {
    // stopAt is the label of the level whose handler stops the event. With "parent", child and
    // parent are heard and grandparent is not.
    struct Case {
        const char* stopAt;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"", {"child:float", "parent:float", "grandparent:float"}},
        {"child", {"child:float"}},
        {"parent", {"child:float", "parent:float"}},
    };
    // Registered from the top down, the reverse of the expected order, so child first can come
    // only from walking up the transforms.
    for (Listener* l : {&grandparent, &parent, &child}) ext::addListener(*l, kName, l->floatHandler());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stopAt);
        journal.clear();
        for (Listener* l : {&grandparent, &parent, &child}) {
            // Clears the sender seen in the previous case, or a level that is not reached now
            // would still appear to have heard.
            l->lastSender = nullptr;
            // The action is used up within its own case because the level it is set on is reached,
            // so no stop carries over to the next one.
            if (l->label == c.stopAt) l->once = [](Event<float>& e) { e.setStopPropagate(true); };
        }
        // The stop flag belongs to the event, so a new event is made for each case to start
        // unstopped.
        Event<float> e(kName, 1.0f);
        ext::propagateEvent(child, e);
        EXPECT_EQ(journal, c.expected);
        // Every level that heard it was handed the original sender.
        for (Listener* l : {&grandparent, &parent, &child}) {
            // Derived from the expected journal: a level listed there must have seen child's
            // object, the others must still hold null.
            bool heard = std::find(c.expected.begin(), c.expected.end(), l->label + ":float") != c.expected.end();
            EXPECT_EQ(l->lastSender, heard ? &child.gameObject() : nullptr) << l->label;
        }
    }
}

TEST_F(BubblingTest, PassesOverLevelsWithoutAKeyAndStopsAtTheRoot) {
    // child and parent have no key, so the event has to climb past two silent levels before it is
    // heard.
    ext::addListener(grandparent, kName, grandparent.floatHandler());
    Event<float> e(kName, 1.0f);
    ext::propagateEvent(child, e);
    EXPECT_THAT(journal, ElementsAre("grandparent:float"));
    EXPECT_EQ(grandparent.lastSender, &child.gameObject());

    journal.clear();
    Listener& lonelyRoot = listener("root");
    // Neither this root nor its ancestors, of which it has none, hold a key, and a null sender
    // gives no place to start. In both cases the walk ends without reaching grandparent.
    ext::propagateEvent(lonelyRoot, e);
    dispatcher.propagate<float>(nullptr, e);
    EXPECT_THAT(journal, IsEmpty());
}

TEST_F(BubblingTest, AnotherDataTypeAtTheSenderEndsItLoudlyAndAtAnAncestorQuietly) {
    ext::addListener(grandparent, kName, grandparent.floatHandler());
    // parent stores a bool list between a sender without a key and a float list above. Starting at
    // child, the bool list is skipped and grandparent runs; starting at parent, it is reported and
    // the walk ends there.
    ext::addListener(parent, kName, parent.boolHandler());
    Event<float> e(kName, 1.0f);
    ext::propagateEvent(child, e);
    EXPECT_THAT(journal, ElementsAre("grandparent:float"));
    EXPECT_THAT(log.lines(), IsEmpty());

    journal.clear();
    ext::propagateEvent(parent, e);
    EXPECT_THAT(journal, IsEmpty());
    EXPECT_THAT(log.texts(), ElementsAre(mismatch("propagate", "Boolean")));
}

TEST_F(BubblingTest, GlobalAndLocalDispatchIgnoreStopPropagate) {
    // child registers first, so the flag is already set when parent's turn comes. The global
    // dispatch calls parent all the same.
    for (Listener* l : {&child, &parent}) ext::addListener(*l, kName, l->floatHandler());
    child.once = [](Event<float>& e) { e.setStopPropagate(true); };
    dispatchFloat();
    EXPECT_THAT(journal, ElementsAre("child:float", "parent:float"));
}

// ---------------------------------------------------------------- changes during a dispatch

class ReentrancyTest : public DispatcherTest {
protected:
    ReentrancyTest()
        : a(listener("a")), a2(addListenerTo(a.gameObject(), "a2")), b(listener("b")), c(listener("c")), d(listener("d")) {}

    // Key a holds two handlers, so changes to the list that is running show.
    void registerStart() {
        // Takes away whatever the previous case left, including handlers it appended. One remove
        // per method is enough, because no case leaves the same handler registered twice.
        for (Listener* l : {&a, &a2, &b, &c, &d}) {
            dispatcher.remove<float>(kName, l->gameObject(), l->floatHandler());
            dispatcher.remove<float>(kName, l->gameObject(), l->otherHandler());
        }
        // Starting from an empty name matters for the order: the registrations below then give
        // keys a, b, c, with a and a2 in one list. A failed ASSERT returns from this helper only,
        // not from the test.
        ASSERT_FALSE(dispatcher.hasEvent(kName));
        for (Listener* l : {&a, &a2, &b, &c}) registerFloat(*l);
    }

    Listener& a;
    Listener& a2;
    Listener& b;
    Listener& c;
    Listener& d;  // not registered at the start
};

TEST_F(ReentrancyTest, HandlersMayChangeTheRegistryWhileADispatchRuns) {
    // The action runs inside a's float handler. during is the journal of that dispatch, next that
    // of a second dispatch with no action.
    struct Case {
        const char* what;
        std::function<void()> byFirstHandler;
        std::vector<std::string> during;
        std::vector<std::string> next;
    };
    auto key = [](Listener& l) -> engine::Object& { return l.gameObject(); };
    // Taken together, the cases show one rule. The keys to visit are fixed when the dispatch
    // starts, a key's list is read when its turn comes, and the list being run no longer changes
    // for that run.
    const std::vector<Case> cases = {
        {"a key added is not visited",
         [&] { dispatcher.add<float>(kName, key(d), d.floatHandler()); },
         {"a:float", "a2:float", "b:float", "c:float"},
         {"a:float", "a2:float", "b:float", "c:float", "d:float"}},
        {"a callback appended under a key still to come is called",
         [&] { dispatcher.add<float>(kName, key(c), c.otherHandler()); },
         {"a:float", "a2:float", "b:float", "c:float", "c:other"},
         {"a:float", "a2:float", "b:float", "c:float", "c:other"}},
        {"a callback appended under the running key waits for the next dispatch",
         [&] { dispatcher.add<float>(kName, key(a), a.otherHandler()); },
         {"a:float", "a2:float", "b:float", "c:float"},
         {"a:float", "a2:float", "a:other", "b:float", "c:float"}},
        {"a key removed before its turn is passed over",
         [&] { dispatcher.remove<float>(kName, key(b), b.floatHandler()); },
         {"a:float", "a2:float", "c:float"},
         {"a:float", "a2:float", "c:float"}},
        {"a key removed and added again is read when its turn comes",
         [&] {
             // b keeps its place in the running dispatch, which already counts it among its keys.
             // In the registry it moves behind c, so the next dispatch calls it last.
             dispatcher.remove<float>(kName, key(b), b.floatHandler());
             dispatcher.add<float>(kName, key(b), b.otherHandler());
         },
         {"a:float", "a2:float", "b:other", "c:float"},
         {"a:float", "a2:float", "c:float", "b:other"}},
        {"the running list stays whole when its first handler removes itself",
         [&] { dispatcher.remove<float>(kName, key(a), a.floatHandler()); },
         {"a:float", "a2:float", "b:float", "c:float"},
         {"a2:float", "b:float", "c:float"}},
        {"every key removed drops the name, and a key added then is not visited",
         [&] {
             // Removing b alone and adding it again lets it be visited, but here the name itself
             // goes in between. c is then not reached, although it was a key at the start, while
             // a2 still runs as part of the list under way.
             for (Listener* l : {&c, &b, &a2, &a}) dispatcher.remove<float>(kName, key(*l), l->floatHandler());
             EXPECT_FALSE(dispatcher.hasEvent(kName));
             dispatcher.add<float>(kName, key(c), c.floatHandler());
         },
         {"a:float", "a2:float"},
         {"c:float"}},
        {"a nested dispatch of the same name runs in full",
         [&] { dispatchFloat(); },
         {"a:float", "a:float", "a2:float", "b:float", "c:float", "a2:float", "b:float", "c:float"},
         {"a:float", "a2:float", "b:float", "c:float"}},
    };
    for (const Case& step : cases) {
        SCOPED_TRACE(step.what);
        registerStart();
        journal.clear();
        // In the nested case a writes its entry, then the inner dispatch runs a, a2, b and c, and
        // the outer one goes on with a2, b and c: eight entries. The action is already cleared
        // when the inner dispatch reaches a.
        a.once = [&](Event<float>&) { step.byFirstHandler(); };
        dispatchFloat();
        EXPECT_EQ(journal, step.during);
        journal.clear();
        dispatchFloat();
        EXPECT_EQ(journal, step.next);
    }
}

TEST_F(DispatcherTest, ChangesDuringADispatchOfManyKeysKeepTheSameRules) {
    // More keys than fit the snapshot's inline room.
    std::vector<Listener*> listeners;
    for (int i = 0; i < 40; ++i) {
        listeners.push_back(&listener("k" + std::to_string(i)));
        registerFloat(*listeners.back());
    }
    Listener& late = listener("late");
    // Runs at the first of 40 keys and combines three changes: a key still to come is removed, a
    // new key is added, and a handler is appended to the last key.
    listeners[0]->once = [&](Event<float>&) {
        dispatcher.remove<float>(kName, listeners[35]->gameObject(), listeners[35]->floatHandler());
        dispatcher.add<float>(kName, late.gameObject(), late.floatHandler());
        dispatcher.add<float>(kName, listeners[39]->gameObject(), listeners[39]->otherHandler());
    };
    dispatchFloat();
    std::vector<std::string> expected;
    for (int i = 0; i < 40; ++i)
        if (i != 35) expected.push_back("k" + std::to_string(i) + ":float");
    // 39 float entries remain without k35, and the handler appended to k39 makes 40. The late key
    // is missing until the next dispatch, where it comes last as entry 41.
    expected.push_back("k39:other");
    EXPECT_EQ(journal, expected);

    journal.clear();
    dispatchFloat();
    expected.push_back("late:float");
    EXPECT_EQ(journal, expected);
}

// ---------------------------------------------------------------- destroyed targets

TEST_F(DispatcherTest, HandlerOfADestroyedComponentIsNeverCalled) {
    Listener& doomed = listener("doomed");
    // Shares its key with the doomed component, so the list has to stay in use while one of its
    // entries is dead.
    Listener& survivor = addListenerTo(doomed.gameObject(), "survivor");
    Listener& other = listener("other");
    ext::addListener(doomed, kName, doomed.floatHandler());
    ext::addListener(survivor, kName, survivor.floatHandler());
    ext::addListener(other, kName, other.floatHandler());

    // Destroyed without removing its handler first; the dispatch has to notice by itself that the
    // target is gone.
    engine::destroyImmediate(doomed);
    dispatchFloat();
    EXPECT_THAT(journal, ElementsAre("survivor:float", "other:float"));

    // Destroyed by an earlier handler of the same dispatch, and then freed at the end of a frame.
    journal.clear();
    // survivor's key comes before other's, so the destruction happens while other is still waiting
    // for its turn in the same dispatch.
    survivor.once = [&](Event<float>&) { engine::destroy(other.gameObject()); engine::destroyImmediate(other); };
    dispatchFloat();
    EXPECT_THAT(journal, ElementsAre("survivor:float"));
    frames(1);
    journal.clear();
    dispatchFloat();
    EXPECT_THAT(journal, ElementsAre("survivor:float"));
}

TEST_F(DispatcherTest, AKeyOfADestroyedObjectIsNotTakenByANewObjectAtTheSameAddress) {
    g_plainCalls = &journal;
    Plain plain{"stale"};
    GameObject* gone = &GameObject::create("gone");
    // Kept as a plain address for comparison alone, since the object behind it is about to be
    // freed.
    const void* goneAddress = gone;
    // A target that is no engine object stays callable: only the key can keep it from the newcomer.
    dispatcher.add<float>(kName, *gone, EventHandler<float>::bind<&Plain::onFloat>(plain));
    engine::destroy(*gone);
    frames(1);
    bool reused = false;
    // Tries up to eight new objects to get the freed address again. Each is the sender of a local
    // dispatch, so a registry that compared keys by address alone would call the old handler and
    // write "stale".
    for (int i = 0; i < 8 && !reused; ++i) {
        GameObject& fresh = GameObject::create("fresh");
        reused = static_cast<const void*>(&fresh) == goneAddress;
        Event<float> e(kName, 1.0f);
        dispatcher.dispatch(&fresh, e, true);
    }
    EXPECT_THAT(journal, IsEmpty());
    // Without a reused address the empty journal proves nothing, so the test is marked as skipped
    // instead of passed.
    if (!reused) GTEST_SKIP() << "the allocator gave no new object the freed address (sanitizer quarantine?)";
}

// Registers as a scene object does, and like the transition agent never takes its registration back.
class ForgetfulListener : public Listener {
    BL_COMPONENT(ForgetfulListener)
protected:
    // Needs an existing Dispatcher, which the base fixture creates before a level is loaded.
    void onEnable() override { ext::addListener(*this, kName, floatHandler()); }
};

// A level of two forgetful listeners, and a scene without any.
class SceneUnloadTest : public DispatcherTest {
protected:
    SceneUnloadTest() {
        // Called again for each load of "Level", so each load brings two new objects and two new
        // registrations. Creating them in the given scene ties their life to it.
        auto level = [this](engine::Scene scene) {
            for (const char* label : {"x", "y"}) {
                auto& l = GameObject::create(label, scene).addComponent<ForgetfulListener>();
                l.label = label;
                l.journal = &journal;
            }
        };
        world->setBuildList({{"Level", level}, {"Empty", [](engine::Scene) {}}});
        keeper = &listener("keeper");
        // Keeps this object across scene loads, so its key must outlast them.
        engine::dontDestroyOnLoad(keeper->gameObject());
        registerFloat(*keeper);
        g_plainCalls = &journal;
        // This key belongs to no engine object, so unloading a scene gives no reason to drop it.
        dispatcher.add<float>(kName, EventHandler<float>::bind<&Plain::onFloat>(global));
    }

    Listener* keeper = nullptr;
    Plain global{"global"};
};

TEST_F(SceneUnloadTest, KeysOfDestroyedObjectsGoWhenTheirSceneUnloads) {
    world->loadScene("Level");
    // Four keys: keeper, global, x and y.
    ASSERT_EQ(dispatcher.listenerCount(kName), 4u);
    std::size_t most = 0;
    for (int reload = 0; reload < 1000; ++reload) {
        world->loadScene("Level");
        // The highest count is kept so that a build-up shows even if a later load would clear it.
        // Were old keys to stay, 1001 loads would leave 2 + 2 * 1001 = 2004 of them.
        most = std::max(most, dispatcher.listenerCount(kName));
    }
    EXPECT_EQ(most, 4u);
    // The keys that stay keep their order; the last level's listeners come after them.
    dispatchFloat();
    EXPECT_THAT(journal, ElementsAre("keeper:float", "global", "x:float", "y:float"));

    // A name left with no live key is dropped.
    dispatcher.remove<float>(kName, keeper->gameObject(), keeper->floatHandler());
    dispatcher.remove<float>(kName, EventHandler<float>::bind<&Plain::onFloat>(global));
    // With keeper and global removed, x and y hold the last keys. Loading a scene without
    // listeners takes them away, and the name with them.
    world->loadScene("Empty");
    EXPECT_FALSE(dispatcher.hasEvent(kName));
}

TEST_F(SceneUnloadTest, AnUnloadDuringADispatchLeavesItSafe) {
    world->loadScene("Level");
    // Outside a frame the load happens at once, inside the keeper's handler.
    keeper->once = [this](Event<float>&) { world->loadScene("Level"); };
    // The dispatch starts with keeper, global and the old x and y. The reload removes the last two
    // and adds new ones, which were not among the keys at the start.
    dispatchFloat();
    // The old level's listeners went before their turn; the new ones registered during the dispatch.
    EXPECT_THAT(journal, ElementsAre("keeper:float", "global"));
    // Two old keys went and two new ones came, so the count is back at four. The next dispatch
    // does not reload, because keeper's action has been used up.
    EXPECT_EQ(dispatcher.listenerCount(kName), 4u);
    journal.clear();
    dispatchFloat();
    EXPECT_THAT(journal, ElementsAre("keeper:float", "global", "x:float", "y:float"));
}

// ---------------------------------------------------------------- the component helpers

TEST_F(DispatcherTest, HelpersDoNothingOnceTheApplicationQuits) {
    Listener& a = listener("a");
    Listener& b = listener("b");
    ext::addListener(a, kName, a.floatHandler());
    engine::Application::quit();
    ASSERT_TRUE(engine::Application::isQuitting());
    // instance() gives null although the component itself still exists, which is why the test can
    // go on calling it through the fixture's reference.
    EXPECT_EQ(Dispatcher::instance(), nullptr);

    ext::removeListener(a, kName, a.floatHandler());
    ext::addListener(b, kName, b.floatHandler());
    Event<float> e(kName, 1.0f);
    ext::dispatchEvent(a, e);
    ext::dispatchEvent(a, e, true);
    ext::propagateEvent(a, e);
    EXPECT_THAT(journal, IsEmpty());
    // The result is null even though a already has a Listener, so a caller has to check it while
    // the application quits.
    EXPECT_EQ(ext::GetOrAddComponent<Listener>(a), nullptr);
    EXPECT_EQ(a.gameObject().getComponents<Listener>().size(), 1u);

    // The registry itself is untouched: the first registration is still there, the later one never arrived.
    dispatcher.dispatch(nullptr, e);
    EXPECT_THAT(journal, ElementsAre("a:float"));
}

// Uses no fixture, since DispatcherTest would create a Dispatcher. The log and the world are
// therefore set up by hand.
TEST(TovikExtensionsWithoutDispatcher, HelpersDoNothingAndSayNothing) {
    engine::LogCapture log;
    engine::World world;
    std::vector<std::string> journal;
    auto& a = GameObject::create("a").addComponent<Listener>();
    a.journal = &journal;
    ext::addListener(a, kName, a.floatHandler());
    Event<float> e(kName, 1.0f);
    ext::dispatchEvent(a, e);
    ext::propagateEvent(a, e);
    ext::removeListener(a, kName, a.floatHandler());
    EXPECT_THAT(journal, IsEmpty());
    EXPECT_THAT(log.lines(), IsEmpty());
}

TEST_F(DispatcherTest, GetOrAddComponentReturnsTheExistingOneOrAddsOne) {
    Listener& a = listener("a");
    EXPECT_EQ(ext::GetOrAddComponent<Listener>(a), &a);
    GameObject& bare = GameObject::create("bare");
    engine::Transform& t = bare.transform();
    // Called with the Transform this time: any component can lead to the object that is searched
    // and extended.
    Listener* added = ext::GetOrAddComponent<Listener>(t);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(bare.getComponent<Listener>(), added);
    EXPECT_EQ(ext::GetOrAddComponent<Listener>(t), added);
}

TEST_F(DispatcherTest, CoordinateSettersWriteTheWorldPositionAndReturnTheOldValue) {
    // The parent is moved so that world and local coordinates differ: the child stands at (11, 22,
    // 33) in the world but at (1, 2, 3) locally. A setter working on local values would return 1
    // instead of 11.
    GameObject& parent = GameObject::create("parent");
    parent.transform().setPosition({10.0f, 20.0f, 30.0f});
    GameObject& child = GameObject::create("child");
    child.transform().setParent(&parent.transform());
    child.transform().setLocalPosition({1.0f, 2.0f, 3.0f});

    struct Case {
        float (*set)(engine::Transform&, float);
        int axis;
        float previous;
    };
    const Case cases[] = {{&ext::setX, 0, 11.0f}, {&ext::setY, 1, 22.0f}, {&ext::setZ, 2, 33.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.axis);
        // Read again for each case, because the earlier setters have already moved the child on
        // their own axes.
        glm::vec3 before = child.transform().position();
        EXPECT_FLOAT_EQ(c.set(child.transform(), -5.0f), c.previous);
        glm::vec3 after = child.transform().position();
        for (int axis = 0; axis < 3; ++axis) EXPECT_NEAR(after[axis], axis == c.axis ? -5.0f : before[axis], 1e-4f);
    }
    ext::setScale(child.transform(), 2.5f);
    EXPECT_EQ(child.transform().localScale(), glm::vec3(2.5f));
}

TEST(TovikExtensions, RandomStaysBetweenBothEndsIncluded) {
    // A fixed seed makes the draws the same on each run.
    engine::Random::setSeed(7);
    EXPECT_EQ(ext::random({4.0f, 4.0f}), 4.0f);
    // Both start beyond the opposite end of the range, so the first draw replaces them.
    float lowest = 10.0f;
    float highest = -10.0f;
    for (int i = 0; i < 2000; ++i) {
        float v = ext::random({-1.0f, 3.0f});
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);
    }
    EXPECT_GE(lowest, -1.0f);
    EXPECT_LE(highest, 3.0f);
    // Spread over the range rather than stuck at one end.
    EXPECT_LT(lowest, -0.9f);
    // The margin of 0.1 is one fortieth of the range from -1 to 3, so evenly spread draws would
    // put about 50 of the 2000 into it at each end.
    EXPECT_GT(highest, 2.9f);
}

// ---------------------------------------------------------------- events and names

TEST(Event, TextualFormNamesTheDataTypeLikeTheEngineDoes) {
    EXPECT_EQ(Event<float>("a", 1.0f).toString(), "Event with type of data Single");
    EXPECT_EQ(Event<bool>("a", true).toString(), "Event with type of data Boolean");
    EXPECT_EQ(Event<int>("a", 1).toString(), "Event with type of data Int32");
    EXPECT_EQ(Event<std::string>("a", "x").toString(), "Event with type of data String");
    EXPECT_EQ(Event<GameState>("a", GameState::PLAYING).toString(), "Event with type of data GameState");
    // The pointer is null and the text still names the type, so the name comes from the static
    // type. The pointer itself does not show in it.
    EXPECT_EQ(Event<engine::Object*>("a", nullptr).toString(), "Event with type of data Object");
    EXPECT_EQ(Event<engine::Transform*>("a", nullptr).toString(), "Event with type of data Transform");
}

TEST(Event, StartsUnstoppedAndCarriesItsDatum) {
    Event<float> e(Tovik::TovikConstants::Events::ON_JOB_SCENE_CHANGE, 2.0f);
    EXPECT_EQ(e.eventName(), "ON_JOB_SCENE_CHANGE");
    EXPECT_FALSE(e.stopPropagate());
    // data() returns a reference, so a handler can change the datum for whoever reads the event
    // after it.
    e.data() += 1.0f;
    EXPECT_EQ(e.data(), 3.0f);
    // The text matches the identifier letter for letter. Listeners are found by this text, so it
    // must stay the same for senders and receivers.
    EXPECT_EQ(Tovik::TovikConstants::Events::SETTINGS_SOUND_STATE_CHANED, "SETTINGS_SOUND_STATE_CHANED");
    EXPECT_EQ(Tovik::Events::ON_CONTINENT_COMPLETED, "ON_CONTINENT_COMPLETED");
}

}  // namespace
