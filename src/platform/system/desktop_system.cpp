/*
 * Answers questions about a Linux desktop and carries out small requests to it. Device facts are
 * read from the system at each call, and where a source is missing a plainer text takes its place.
 * The two clipboard calls choose afresh between SDL and a string in the object, depending on
 * whether SDL video is running. System::Get and System::Install share one owning pointer, filled
 * on the first Get, so a reference from Get ends with the next Install.
 */
#include "platform/system/desktop_system.hpp"

#include <SDL2/SDL.h>
#include <fcntl.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <map>

namespace gf {
namespace {

// A file that cannot be opened gives the same empty string as a blank one, so callers test only
// for empty.
std::string ReadLine(const std::string& file) {
  std::ifstream in(file);
  std::string line;
  std::getline(in, line);
  while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.pop_back();
  return line;
}

std::string Lower(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

bool DesktopSystem::IsOpenableAddress(const std::string& address) {
  // The cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative, and so
  // refused as below 0x20.
  if (std::any_of(address.begin(), address.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; }))
    return false;
  std::string low = Lower(address.substr(0, 8));
  return low.rfind("http://", 0) == 0 || low.rfind("https://", 0) == 0 || low.rfind("mailto:", 0) == 0;
}

bool DesktopSystem::OpenURL(const std::string& address) {
  if (address.empty() || !IsOpenableAddress(address)) return false;
  // The exec's fate comes back through a pipe closed on exec: EOF means the opener started.
  // Everything the child needs is made before fork: between fork and exec it may not allocate.
  std::string prog = opener, arg = address;
  char* argv[] = {prog.data(), arg.data(), nullptr};
  int fds[2];
  // O_CLOEXEC makes a successful exec drop the write end. Without it the read below would wait for
  // as long as the opener runs.
  if (pipe2(fds, O_CLOEXEC) != 0) return false;
  pid_t child = fork();
  if (child < 0) {
    close(fds[0]);
    close(fds[1]);
    return false;
  }
  if (child == 0) {
    // Fork twice so the opener is nobody's zombie; the address is one argv element, no shell.
    close(fds[0]);
    // The middle process exits at once, so the waitpid below returns promptly and the opener is
    // left to the system to reap.
    if (fork() != 0) _exit(0);
    // A session of its own keeps the opener clear of signals from the game's terminal, such as
    // Ctrl-C.
    setsid();
    execvp(argv[0], argv);
    // Reached only when exec failed.
    int err = errno;
    (void)!write(fds[1], &err, sizeof err);
    // _exit skips the exit handlers and stdio buffers copied from the game, which exit would run
    // and flush a second time.
    _exit(127);
  }
  // The parent's own write end has to go first, or the read would never see EOF.
  close(fds[1]);
  int status = 0;
  waitpid(child, &status, 0);
  int err = 0;
  ssize_t n;
  do n = read(fds[0], &err, sizeof err);
  while (n < 0 && errno == EINTR);
  close(fds[0]);
  // Zero bytes means exec succeeded; a missing opener sends ENOENT, so n is 4 and the result
  // false. How the opener fares afterwards is not known here.
  return n == 0;
}

bool DesktopSystem::SetClipboardText(const std::string& text) {
  if (SDL_WasInit(SDL_INIT_VIDEO)) return SDL_SetClipboardText(text.c_str()) == 0;
  // Text kept here is not handed to SDL if video starts later.
  clipboard_ = text;
  return true;
}

std::string DesktopSystem::GetClipboardText() {
  if (SDL_WasInit(SDL_INIT_VIDEO)) {
    char* t = SDL_GetClipboardText();
    std::string out = t ? t : "";
    // SDL allocated the text, so it is freed SDL's way, after the copy is made.
    SDL_free(t);
    return out;
  }
  return clipboard_;
}

std::string DesktopSystem::appVersion() const {
#ifdef GEMFALL_VERSION
  return GEMFALL_VERSION;
#else
  return "0.0.0";
#endif
}

std::string DesktopSystem::engineVersion() const {
  SDL_version v;
  SDL_GetVersion(&v);
  return "SDL " + std::to_string(v.major) + "." + std::to_string(v.minor) + "." + std::to_string(v.patch);
}

std::string DesktopSystem::deviceModel() const {
  std::string vendor = ReadLine("/sys/devices/virtual/dmi/id/sys_vendor");
  std::string product = ReadLine("/sys/devices/virtual/dmi/id/product_name");
  // With one name missing the other stands alone, with no stray space; with both missing the
  // result is empty and uname decides.
  std::string model = vendor.empty() ? product : product.empty() ? vendor : vendor + " " + product;
  if (!model.empty()) return model;
  utsname u{};
  if (uname(&u) == 0) return std::string(u.machine) + " PC";
  return "PC";
}

std::string DesktopSystem::operatingSystem() const {
  std::string pretty;
  std::ifstream in("/etc/os-release");
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("PRETTY_NAME=", 0) != 0) continue;
    // 12 is the length of "PRETTY_NAME=".
    pretty = line.substr(12);
    if (pretty.size() >= 2 && (pretty.front() == '"' || pretty.front() == '\'')) pretty = pretty.substr(1, pretty.size() - 2);
  }
  utsname u{};
  std::string kernel = uname(&u) == 0 ? std::string("Linux ") + u.release : "Linux";
  return pretty.empty() ? kernel : pretty + " (" + kernel + ")";
}

std::string DesktopSystem::LanguageName(const std::string& locale) {
  static const std::map<std::string, std::string> names = {
      {"af", "Afrikaans"}, {"ar", "Arabic"}, {"eu", "Basque"}, {"be", "Belarusian"}, {"bg", "Bulgarian"},
      {"ca", "Catalan"}, {"zh", "Chinese"}, {"cs", "Czech"}, {"da", "Danish"}, {"nl", "Dutch"},
      {"en", "English"}, {"et", "Estonian"}, {"fo", "Faroese"}, {"fi", "Finnish"}, {"fr", "French"},
      {"de", "German"}, {"el", "Greek"}, {"he", "Hebrew"}, {"hu", "Hungarian"}, {"is", "Icelandic"},
      {"id", "Indonesian"}, {"it", "Italian"}, {"ja", "Japanese"}, {"ko", "Korean"}, {"lv", "Latvian"},
      {"lt", "Lithuanian"}, {"nb", "Norwegian"}, {"nn", "Norwegian"}, {"no", "Norwegian"}, {"pl", "Polish"},
      {"pt", "Portuguese"}, {"ro", "Romanian"}, {"ru", "Russian"}, {"sr", "SerboCroatian"}, {"hr", "SerboCroatian"},
      {"sk", "Slovak"}, {"sl", "Slovenian"}, {"es", "Spanish"}, {"sv", "Swedish"}, {"th", "Thai"},
      {"tr", "Turkish"}, {"uk", "Ukrainian"}, {"vi", "Vietnamese"}, {"hi", "Hindi"}, {"c", "English"}, {"posix", "English"}};
  // "pt_BR.UTF-8" is cut at the underscore to "pt"; with no separator find_first_of gives npos and
  // the whole name is kept.
  std::string code = Lower(locale.substr(0, locale.find_first_of("_.@-")));
  auto it = names.find(code);
  return it == names.end() ? "Unknown" : it->second;
}

std::string DesktopSystem::systemLanguage() const {
  // The same order of precedence as the C library's message catalogues.
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(var);
    // A variable set to nothing counts as unset. The first one with a value decides, even when its
    // language comes out as "Unknown".
    if (v && *v) return LanguageName(v);
  }
  return "Unknown";
}

namespace {
std::unique_ptr<SystemServices>& Installed() {
  static std::unique_ptr<SystemServices> s;
  return s;
}
}  // namespace

SystemServices& System::Get() {
  auto& s = Installed();
  if (!s) s = std::make_unique<DesktopSystem>();
  return *s;
}

// The old services are destroyed here. After a null, the next Get builds a new DesktopSystem, with
// an empty clipboard and no quit pending.
void System::Install(std::unique_ptr<SystemServices> services) { Installed() = std::move(services); }

}  // namespace gf
