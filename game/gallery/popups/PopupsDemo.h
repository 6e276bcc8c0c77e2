#pragma once
// The popups scene: opens popup A, then B over it, each with data; Escape (a phone's back) closes the
// top one as cancelled, OK closes it with its answer, and the status line shows what came back and
// which popups are open. The buttons below open them again.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

#include <boost/describe/class.hpp>

#include <string>

class PopupsDemo : public engine::Component {
    BL_COMPONENT(PopupsDemo)
public:
    // ---- inspection ----
    const std::string& lastClosed() const { return _lastClosed; }

protected:
    void start() override;
    void update() override;

private:
    void open(const std::string& id, const std::string& data);
    void refresh();

    engine::Ref<engine::Text> _status;
    engine::Ref<engine::Button> _openA;
    engine::Ref<engine::Button> _openB;
    float _firstAt = 0.3f;   // game seconds after the start
    float _secondAt = 1.2f;

    std::string _lastClosed = "nothing yet";
    double _startedAt = 0.0;
    int _opened = 0;  // of the two automatic openings

    BOOST_DESCRIBE_CLASS(PopupsDemo, (engine::Component), (), (), (_status, _openA, _openB, _firstAt, _secondAt))
};
