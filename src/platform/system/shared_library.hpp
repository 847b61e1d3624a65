// A system library opened on first use instead of linked: linking loads it, and every library
// under it, with their relocations and page faults before the first frame, for a part of the
// game a session may never reach.
#pragma once
#include <string>

namespace gf {

class SharedLibrary {
 public:
  // Opens the library by its SONAME, for good: the libraries opened this way keep global state
  // (threads, a TLS library, a sound device) that cannot be taken down safely.
  explicit SharedLibrary(const char* soname);

  // Looks up one function; a missing one is left null and named by why().
  template <class Fn>
  void Resolve(Fn*& fn, const char* symbol) {
    fn = reinterpret_cast<Fn*>(Find(symbol));
  }

  // Empty when the library opened and had every function looked up so far; otherwise what
  // went wrong, naming the library ("could not load ...", "... is too old, it lacks ...").
  std::string why() const;

 private:
  void* Find(const char* symbol);

  std::string soname_;
  void* handle_ = nullptr;
  std::string openError_;
  std::string missing_;
};

}  // namespace gf
