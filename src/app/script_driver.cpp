/*
 * Checks a script of one step per line and plays it as input, a little each frame. ParseScript
 * splits a line into its verb, its raw rest and its words and has CheckArgs test them, so Step can
 * read the numbers again without checking. Feed calls Step for the current line until it returns
 * true; false means that it needs another frame or has failed. State carries a step's progress
 * between those calls and is reset when the line is done. A screenshot step leaves a request for
 * the frame loop and waits for ScreenshotDone.
 */
#include "app/script_driver.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <sstream>

#include "board/cell.hpp"
#include "board/cell_script.hpp"
#include "engine/camera.hpp"
#include "engine/input.hpp"
#include "engine/render/canvas_space.hpp"
#include "engine/report.hpp"
#include "engine/script_steps.hpp"
#include "engine/time.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/ui/widget.hpp"
#include "engine/world.hpp"

namespace {

constexpr double kTapPatience = 5.0;   // seconds a tap waits for its control
// Step's timeout message spells this 10 out as text, so the two have to change together.
constexpr double kUntilDefault = 10.0;
constexpr int kStillFrames = 6;        // frames a control stands still before a tap presses it

bool ParseDouble(const std::string& s, double& out) {
  if (s.empty()) return false;
  // from_chars ignores the locale and takes no leading blanks or plus sign; the end check refuses
  // trailing text such as 5s.
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size() && std::isfinite(out);
}

bool ParseInt(const std::string& s, int& out) {
  if (s.empty()) return false;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// SDL's key names for the keys the game reads.
std::optional<gf::Key> KeyNamed(const std::string& name) {
  using gf::Key;
  static const std::pair<const char*, Key> names[] = {
      {"escape", Key::Escape}, {"space", Key::Space},   {"a", Key::A},         {"s", Key::S},
      {"d", Key::D},           {"down", Key::Down},     {"up", Key::Up},       {"left", Key::Left},
      {"right", Key::Right},   {"f11", Key::F11},       {"return", Key::Return}, {"backspace", Key::Backspace},
      {"tab", Key::Tab},
  };
  const std::string l = Lower(name);
  for (auto& [n, k] : names)
    if (l == n) return k;
  return std::nullopt;
}

// CompareReportValue treats whatever it has not tested for as >=, so an operator added here needs
// its own case there.
const char* const kOps[] = {"==", "!=", "<", "<=", ">", ">=", "contains"};
bool IsOp(const std::string& op) {
  return std::find(std::begin(kOps), std::end(kOps), op) != std::end(kOps);
}

// Splits UTF-8 text into its characters, so typing feeds one character a frame.
std::vector<std::string> Characters(const std::string& text) {
  std::vector<std::string> out;
  for (size_t i = 0; i < text.size();) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    // The top bits of the first byte give the length: 0xC3 >> 5 is 6, so two bytes. Stray
    // continuation bytes count as one, and the next line keeps a cut-off character inside the
    // text.
    size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
    n = std::min(n, text.size() - i);
    out.push_back(text.substr(i, n));
    i += n;
  }
  return out;
}

// Returns an empty text when the line is accepted. Step dereferences and indexes on the strength
// of these checks, so a looser rule here needs a matching check there.
std::string CheckArgs(const ScriptLine& l) {
  const auto& a = l.args;
  double d;
  int n;
  auto count = [&](size_t lo, size_t hi) { return a.size() >= lo && a.size() <= hi; };
  if (l.verb == "wait") {
    if (!count(1, 1) || !ParseDouble(a[0], d) || d < 0) return "wait needs SECONDS (a number >= 0)";
  } else if (l.verb == "tap") {
    if (!count(1, 1)) return "tap needs one NAME (an object, a path of names or an operation)";
  } else if (l.verb == "cell") {
    if (!count(2, 2) || !ParseInt(a[0], n) || n < 0 || n > 6 || !ParseInt(a[1], n) || n < 0 || n > 8)
      return "cell needs X (0-6) and Y (0-8)";
  } else if (l.verb == "key") {
    if (!count(1, 1) || !KeyNamed(a[0])) return "key needs a key name the game reads (Escape, Space, A, S, D, ...)";
  } else if (l.verb == "type") {
    if (l.rest.empty() || l.args.empty()) return "type needs TEXT";
  } else if (l.verb == "drag") {
    if (!count(5, 5)) return "drag needs X1 Y1 X2 Y2 SECONDS";
    for (const auto& v : a)
      if (!ParseDouble(v, d)) return "drag needs numbers: X1 Y1 X2 Y2 SECONDS";
    ParseDouble(a[4], d);
    if (d < 0) return "drag needs SECONDS >= 0";
  } else if (l.verb == "until" || l.verb == "expect") {
    const size_t most = l.verb == "until" ? 4 : 3;
    if (!count(3, most)) return l.verb + " needs FIELD OP VALUE" + (l.verb == "until" ? " [SECONDS]" : "");
    if (!IsOp(a[1])) return "unknown comparison '" + a[1] + "' (== != < <= > >= contains)";
    if (a.size() == 4 && (!ParseDouble(a[3], d) || d < 0)) return "until needs SECONDS (a number >= 0)";
  } else if (l.verb == "screenshot") {
    if (!count(1, 1)) return "screenshot needs PATH";
  } else if (!gf::ScriptSteps::Find(l.verb)) {
    // The lookup covers steps registered from outside, so they have to be registered before
    // ParseScript runs.
    return "unknown step '" + l.verb + "'";
  }
  return "";
}

// The tap point of a control, in screen pixels, and whether the pointer would reach it there.
struct TapPoint {
  gf::Vec2 screen;
  bool reachable = false;
  std::string coveredBy;
};

bool IsUnder(gf::GameObject* o, gf::GameObject* ancestor) {
  for (; o; o = o->parent())
    if (o == ancestor) return true;
  return false;
}

// No result means the object cannot be tapped at the moment; a result with reachable false means
// that the tap would not get to it. A widget is tried first, and an object with one is not tested
// as a touch area.
std::optional<TapPoint> TapPointOf(gf::GameObject* o) {
  if (auto* w = o->GetComponent<gf::ui::Widget>()) {
    if (!w->visibleOnCanvas()) return std::nullopt;
    gf::Rect r = w->rect();
    gf::Vec2 canvas{r.x + r.w * 0.5f, r.y + r.h * 0.5f};
    TapPoint t{gf::CanvasSpace::CanvasToScreen(canvas), false, ""};
    gf::ui::Widget* hit = gf::ui::EventSystem::HitTest(canvas);
    // A hit on a child, such as a label on a button, still counts as reaching the control.
    t.reachable = hit && IsUnder(hit->gameObject(), o);
    if (!t.reachable) t.coveredBy = hit ? hit->gameObject()->name : "nothing that takes taps";
    return t;
  }
  auto* area = o->GetComponent<gf::TouchArea2D>();
  if (!area || !area->isActiveAndEnabled() || !gf::Camera::main) return std::nullopt;
  gf::Vec3 centre = o->TransformPoint({area->offset.x, area->offset.y, 0});
  TapPoint t{gf::Camera::main->WorldToScreenPoint(centre), false, ""};
  gf::TouchArea2D* hit = gf::TouchArea2D::HitTest(t.screen);
  t.reachable = hit == area;
  if (!t.reachable) t.coveredBy = hit ? hit->gameObject()->name : "a panel";
  return t;
}

// Objects answering to NAME: by name, by a path of names, or by the operation their control calls.
std::vector<gf::GameObject*> Named(const std::string& name) {
  std::vector<gf::GameObject*> out;
  const size_t slash = name.find('/');
  const std::string head = name.substr(0, slash);
  for (auto& up : gf::World::Get().objects()) {
    gf::GameObject* o = up.get();
    if (o->destroyed() || !o->activeInHierarchy()) continue;
    // For a/b/c the head a is matched by name and FindChild gets b/c; operations are not
    // considered for a path.
    if (slash != std::string::npos) {
      if (o->name == head)
        if (gf::GameObject* c = o->FindChild(name.substr(slash + 1)); c && !c->destroyed() && c->activeInHierarchy())
          out.push_back(c);
      continue;
    }
    bool match = o->name == name;
    if (auto* b = o->GetComponent<gf::ui::Button>(); b && b->action == name) match = true;
    if (auto* a = o->GetComponent<gf::TouchArea2D>(); a && a->action == name) match = true;
    if (match) out.push_back(o);
  }
  return out;
}

// Words split at blanks; a word in double quotes keeps its blanks ("" is the empty text, \" a quote).
bool Words(const std::string& text, std::vector<std::string>& out, std::string& why) {
  for (size_t i = 0; i < text.size();) {
    if (text[i] == ' ' || text[i] == '\t') {
      ++i;
      continue;
    }
    std::string w;
    if (text[i] == '"') {
      for (++i; i < text.size() && text[i] != '"'; ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) ++i;
        w += text[i];
      }
      if (i >= text.size()) {
        why = "a quoted word has no closing quote";
        return false;
      }
      // Text right after the closing quote starts a new word: "a"b gives a and b.
      ++i;
    } else {
      while (i < text.size() && text[i] != ' ' && text[i] != '\t') w += text[i++];
    }
    out.push_back(std::move(w));
  }
  return true;
}

std::string JsonText(const nlohmann::ordered_json& j) { return j.is_string() ? j.get<std::string>() : j.dump(); }

}  // namespace

ScriptParse ParseScript(const std::string& text) {
  ScriptParse out;
  std::istringstream in(text);
  std::string raw;
  for (int number = 1; std::getline(in, raw); ++number) {
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    // A # cuts the line wherever it stands, even inside quotes.
    if (size_t hash = raw.find('#'); hash != std::string::npos) raw.resize(hash);
    ScriptLine line;
    line.number = number;
    std::istringstream first(raw);
    if (!(first >> line.verb)) continue;
    // The rest keeps its inner blanks ("type Ada Byron"); one blank after the verb is dropped.
    size_t at = raw.find(line.verb) + line.verb.size();
    line.rest = raw.substr(at);
    if (!line.rest.empty() && (line.rest[0] == ' ' || line.rest[0] == '\t')) line.rest.erase(0, 1);
    while (!line.rest.empty() && (line.rest.back() == ' ' || line.rest.back() == '\t')) line.rest.pop_back();
    std::string why;
    if (!Words(line.rest, line.args, why)) {
      out.error = std::to_string(number) + ": " + why;
      // A failed parse hands back no lines, so a caller cannot run half a script.
      out.lines.clear();
      return out;
    }
    // "type" takes its text as written, or one quoted word for leading or trailing blanks.
    if (line.verb == "type" && line.args.size() == 1 && !line.rest.empty() && line.rest[0] == '"') line.rest = line.args[0];
    // Checked after the quoted text has been unwrapped, so type "" is refused as having no text.
    if (why = CheckArgs(line); !why.empty()) {
      out.error = std::to_string(number) + ": " + why;
      out.lines.clear();
      return out;
    }
    out.lines.push_back(std::move(line));
  }
  return out;
}

// Gives false in two ways: with why filled when the two cannot be compared, and with why untouched
// when the comparison is simply untrue. Step fails at once on the first and may wait on the
// second.
bool CompareReportValue(const nlohmann::ordered_json& field, const std::string& op, const std::string& value,
                        std::string* why) {
  auto fail = [&](std::string w) {
    if (why) *why = std::move(w);
    return false;
  };
  if (field.is_null()) return fail("there is no such report field");
  if (op == "contains") {
    if (!field.is_string()) return fail("contains needs a text field");
    return field.get<std::string>().find(value) != std::string::npos;
  }
  int order = 0;
  if (field.is_number()) {
    double v;
    if (!ParseDouble(value, v)) return fail("'" + value + "' is not a number");
    const double f = field.get<double>();
    order = f < v ? -1 : f > v ? 1 : 0;
  } else if (field.is_boolean()) {
    if (value != "true" && value != "false") return fail("'" + value + "' is not true or false");
    if (op != "==" && op != "!=") return fail("booleans compare with == or != only");
    order = field.get<bool>() == (value == "true") ? 0 : 1;
  } else {
    const std::string f = JsonText(field);
    // Text is ordered byte by byte, so "10" comes before "9" here, unlike in a number field.
    order = f < value ? -1 : f > value ? 1 : 0;
  }
  if (op == "==") return order == 0;
  if (op == "!=") return order != 0;
  if (op == "<") return order < 0;
  if (op == "<=") return order <= 0;
  if (op == ">") return order > 0;
  return order >= 0;
}

// What the step under way keeps between frames.
struct ScriptDriver::State {
  int frame = 0;           // frames this step has run
  double startedAt = 0;    // script clock when it began
  gf::Vec2 point;          // where a tap or drag holds the pointer
  bool seen = false;       // a tap's control was found on an earlier frame, at point
  int stillFrames = 0;     // frames it has stood at point
  bool pressed = false, released = false;
  std::vector<std::string> chars;
  std::optional<std::string> screenshotRequest;
  std::optional<bool> screenshotResult;
  std::string lastWhy;
};

ScriptDriver::ScriptDriver(std::vector<ScriptLine> lines) : lines_(std::move(lines)), s_(std::make_unique<State>()) {
  // Feed reads lines_[at_] while not finished, so an empty script has to start out finished.
  finished_ = lines_.empty();
}

// Defined here because the unique_ptr can delete State only where its full type is known.
ScriptDriver::~ScriptDriver() = default;

// Takes the line number from at_, so it has to be called before at_ moves on.
void ScriptDriver::Fail(const std::string& why) {
  failure_ = "script:" + std::to_string(lines_[at_].number) + ": " + why;
  finished_ = true;
}

std::optional<std::string> ScriptDriver::TakeScreenshotRequest() {
  auto r = std::move(s_->screenshotRequest);
  // A moved-from optional still counts as set, so without the reset the next call would hand out a
  // request again.
  s_->screenshotRequest.reset();
  return r;
}

void ScriptDriver::ScreenshotDone(bool ok) { s_->screenshotResult = ok; }

void ScriptDriver::Feed() {
  // The script's clock runs on while the game is paused or an advertisement holds time still.
  while (!finished_) {
    // A step that is done lets the next one start in the same frame, so two key lines in a row
    // both arrive in one frame.
    if (!Step(lines_[at_])) return;
    if (finished_) return;
    *s_ = State{};
    s_->startedAt = gf::Time::realtimeSinceStartup;
    if (++at_ >= lines_.size()) {
      finished_ = true;
      return;
    }
  }
}

bool ScriptDriver::Step(const ScriptLine& l) {
  State& s = *s_;
  const int frame = s.frame++;
  if (frame == 0) s.startedAt = gf::Time::realtimeSinceStartup;
  const double elapsed = gf::Time::realtimeSinceStartup - s.startedAt;
  const auto& a = l.args;
  double d = 0;

  if (l.verb == "wait") {
    ParseDouble(a[0], d);
    return elapsed + 1e-6 >= d;
  }
  // A tap takes several frames: find the target, wait for it to stand still, press, release in the
  // next frame, and finish in the one after. The checks stand in reverse order so that a later
  // stage returns before the search runs again.
  if (l.verb == "tap" || l.verb == "cell") {
    if (s.released) return true;  // the frame after the release has run: its effect is in
    if (s.pressed) {               // pressed last frame: let go where it was pressed
      gf::Input::PointerRelease(s.point);
      s.released = true;
      return false;
    }
    std::optional<TapPoint> target;
    if (l.verb == "cell") {
      int x = 0, y = 0;
      ParseInt(a[0], x);
      ParseInt(a[1], y);
      Cell* c = CellScript::CellAt(x, y);
      if (!c || !gf::Camera::main) {
        s.lastWhy = "there is no board cell " + a[0] + " " + a[1];
      } else {
        gf::Vec2 p = gf::Camera::main->WorldToScreenPoint(c->gameObject()->position());
        target = TapPoint{p, !gf::ui::EventSystem::IsPointerOverUI(p), "a panel"};
        if (!target->reachable) s.lastWhy = "board cell " + a[0] + " " + a[1] + " is covered by " + target->coveredBy;
      }
    } else {
      // Stands unless a matching object is found but covered, which gives a more exact reason.
      s.lastWhy = "no active, visible object answers to '" + a[0] + "'";
      // The first reachable match is taken; covered ones are passed over, so a hidden duplicate
      // does not block the tap.
      for (gf::GameObject* o : Named(a[0])) {
        auto t = TapPointOf(o);
        if (!t) continue;
        if (t->reachable) {
          target = t;
          break;
        }
        s.lastWhy = "'" + a[0] + "' is covered by '" + t->coveredBy + "'";
      }
    }
    // A control still moving (a panel's opening) is pressed once it has come to rest, as a
    // player would: pressed mid-tween, the release could land beside it.
    if (target && target->reachable) {
      const gf::Vec2 d = target->screen - s.point;
      // Less than half a pixel of movement counts as still, compared squared: 0.4 gives 0.16 and
      // passes, 0.6 gives 0.36 and restarts the count. The first sighting has no earlier point, so
      // it counts 0 and the press comes on the seventh frame at the earliest.
      s.stillFrames = s.seen && d.x * d.x + d.y * d.y < 0.25f ? s.stillFrames + 1 : 0;
      s.seen = true;
      s.point = target->screen;
      // A few frames, not one: an overshooting ease stands nearly still at its turn.
      if (s.stillFrames < kStillFrames) {
        s.lastWhy = "'" + a[0] + "' never came to rest";
        if (elapsed >= kTapPatience) Fail(s.lastWhy);
        return false;
      }
    }
    if (target && target->reachable) {
      s.lastWhy.clear();
      s.point = target->screen;
      gf::Input::PointerMove(s.point);
      gf::Input::PointerPress(s.point);
      s.pressed = true;
      return false;
    }
    if (elapsed >= kTapPatience) Fail(s.lastWhy);
    return false;
  }
  if (l.verb == "key") {
    gf::Input::KeyPress(*KeyNamed(a[0]));
    return true;
  }
  if (l.verb == "type") {
    if (frame == 0) s.chars = Characters(l.rest);
    if (size_t(frame) < s.chars.size()) gf::Input::Text(s.chars[size_t(frame)]);
    // True together with the last character: for abc, frames 0 and 1 ask for more and frame 2
    // sends c and ends.
    return size_t(frame) + 1 >= s.chars.size();
  }
  if (l.verb == "drag") {
    double v[5];
    for (int i = 0; i < 5; ++i) ParseDouble(a[size_t(i)], v[i]);
    // Reference-canvas units, origin bottom-left: the same spot on every window shape.
    const gf::Rect ref = gf::CanvasSpace::referenceRect();
    // The point a share t of the way from start to end: from x 100 to 300, t = 0.25 gives 150 plus
    // the canvas origin.
    auto at = [&](double t) {
      gf::Vec2 c{float(ref.x + v[0] + (v[2] - v[0]) * t), float(ref.y + v[1] + (v[3] - v[1]) * t)};
      return gf::CanvasSpace::CanvasToScreen(c);
    };
    if (frame == 0) {
      gf::Input::PointerMove(at(0));
      gf::Input::PointerPress(at(0));
      return false;
    }
    // Clamped so that a late frame does not overshoot the end; zero seconds jumps there in the
    // second frame, after the press.
    const double t = v[4] > 0 ? std::min(1.0, elapsed / v[4]) : 1.0;
    gf::Input::PointerMove(at(t));
    if (t >= 1.0) {
      gf::Input::PointerRelease(at(1.0));
      return true;
    }
    return false;
  }
  if (l.verb == "until" || l.verb == "expect") {
    const auto report = gf::Report::Build();
    // A missing field becomes null, which CompareReportValue reports as an error, so until fails
    // on it at once instead of waiting for it.
    const auto field = report.contains(a[0]) ? report[a[0]] : nlohmann::ordered_json();
    std::string why;
    if (CompareReportValue(field, a[1], a[2], &why)) return true;
    const std::string seen = field.is_null() ? "absent" : JsonText(field);
    if (!why.empty()) {
      Fail(a[0] + ": " + why);
      return false;
    }
    double limit = kUntilDefault;
    if (a.size() == 4) ParseDouble(a[3], limit);
    // expect gets a single try, while until comes back each frame until its limit.
    if (l.verb == "expect" || elapsed >= limit) {
      std::string msg = a[0] + " " + a[1] + " " + a[2] + " failed: " + a[0] + " is " + seen;
      if (l.verb == "until") msg += " after " + (a.size() == 4 ? a[3] : std::string("10")) + " s";
      Fail(msg);
    }
    return false;
  }
  if (l.verb == "screenshot") {
    if (frame == 0) {
      s.screenshotRequest = a[0];
      return false;
    }
    // The picture is taken by the frame loop after this frame has run, so the answer is there on a
    // later call.
    if (!s.screenshotResult) return false;
    if (!*s.screenshotResult) Fail("could not save a picture to " + a[0] + " (the headless backend draws none)");
    return *s.screenshotResult;
  }
  const gf::ScriptSteps::Step* step = gf::ScriptSteps::Find(l.verb);
  if (!step) {
    Fail("unknown step '" + l.verb + "'");
    return false;
  }
  // A registered step gets the raw rest and the number of earlier calls, and is called again in
  // the next frame while it reports neither Done nor Failed.
  gf::ScriptStepResult r = (*step)(l.rest, frame);
  if (r.state == gf::ScriptStepResult::State::Failed) Fail(r.why.empty() ? l.verb + " failed" : r.why);
  return r.state == gf::ScriptStepResult::State::Done;
}
