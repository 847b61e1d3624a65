// A SQLite file layer over the real one that fails or kills the process on a chosen write.
// Installed as the default while an object lives, so the game's own store code runs through it.
#pragma once
#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

class FaultVfs {
 public:
  // What happens to the writes (xWrite, xSync, xTruncate) counted from `from` (1-based) on,
  // `count` of them; count < 0 means every one from there.
  enum class Action { None, Fail, Full, Kill };
  struct Plan {
    Action action = Action::None;
    long from = 1;
    long count = -1;
    bool failOpen = false;  // opening any file fails too (a passing I/O error at start-up)
  };

  FaultVfs() {
    real_ = sqlite3_vfs_find(nullptr);
    vfs_ = *real_;
    vfs_.zName = "gemfall-fault";
    vfs_.szOsFile = int(sizeof(File)) + real_->szOsFile;
    vfs_.pAppData = this;
    vfs_.xOpen = &Open;
    vfs_.xDelete = [](sqlite3_vfs* v, const char* name, int syncDir) {
      return Self(v)->real_->xDelete(Self(v)->real_, name, syncDir);
    };
    vfs_.xAccess = [](sqlite3_vfs* v, const char* name, int flags, int* out) {
      return Self(v)->real_->xAccess(Self(v)->real_, name, flags, out);
    };
    vfs_.xFullPathname = [](sqlite3_vfs* v, const char* name, int n, char* out) {
      return Self(v)->real_->xFullPathname(Self(v)->real_, name, n, out);
    };
    sqlite3_vfs_register(&vfs_, 1);
  }
  ~FaultVfs() {
    sqlite3_vfs_unregister(&vfs_);
    sqlite3_vfs_register(real_, 1);
  }
  FaultVfs(const FaultVfs&) = delete;
  FaultVfs& operator=(const FaultVfs&) = delete;

  void Set(Plan p) { plan_ = p; }
  // Writes seen so far (counted whatever the plan).
  long writes() const { return writes_.load(); }
  void Reset() { writes_ = 0; }

 private:
  struct File {
    sqlite3_file base;
    FaultVfs* owner;
    sqlite3_file* real;
  };

  static FaultVfs* Self(sqlite3_vfs* v) { return static_cast<FaultVfs*>(v->pAppData); }
  static File* F(sqlite3_file* f) { return reinterpret_cast<File*>(f); }

  // The code a counted write gets, or SQLITE_OK to let it through.
  int Hit() {
    const long n = ++writes_;
    if (plan_.action == Action::None || n < plan_.from) return SQLITE_OK;
    if (plan_.count >= 0 && n >= plan_.from + plan_.count) return SQLITE_OK;
    switch (plan_.action) {
      case Action::Kill: _exit(0);  // as sudden as a kill: no destructors, no flushing
      case Action::Full: return SQLITE_FULL;
      case Action::Fail: return SQLITE_IOERR_WRITE;
      case Action::None: break;
    }
    return SQLITE_OK;
  }

  static int Open(sqlite3_vfs* v, const char* name, sqlite3_file* file, int flags, int* outFlags) {
    FaultVfs* self = Self(v);
    File* f = F(file);
    std::memset(f, 0, sizeof(File));
    if (self->plan_.failOpen) return SQLITE_IOERR;
    f->owner = self;
    f->real = reinterpret_cast<sqlite3_file*>(f + 1);
    int rc = self->real_->xOpen(self->real_, name, f->real, flags, outFlags);
    if (rc != SQLITE_OK) {
      if (f->real->pMethods) f->real->pMethods->xClose(f->real);
      return rc;
    }
    self->io_ = *f->real->pMethods;
    self->io_.xClose = [](sqlite3_file* x) {
      int rc = F(x)->real->pMethods->xClose(F(x)->real);
      x->pMethods = nullptr;
      return rc;
    };
    self->io_.xRead = [](sqlite3_file* x, void* b, int n, sqlite3_int64 o) {
      return F(x)->real->pMethods->xRead(F(x)->real, b, n, o);
    };
    self->io_.xWrite = [](sqlite3_file* x, const void* b, int n, sqlite3_int64 o) {
      int rc = F(x)->owner->Hit();
      return rc != SQLITE_OK ? rc : F(x)->real->pMethods->xWrite(F(x)->real, b, n, o);
    };
    self->io_.xTruncate = [](sqlite3_file* x, sqlite3_int64 size) {
      int rc = F(x)->owner->Hit();
      return rc != SQLITE_OK ? rc : F(x)->real->pMethods->xTruncate(F(x)->real, size);
    };
    self->io_.xSync = [](sqlite3_file* x, int flags) {
      int rc = F(x)->owner->Hit();
      return rc != SQLITE_OK ? (rc == SQLITE_IOERR_WRITE ? SQLITE_IOERR_FSYNC : rc)
                             : F(x)->real->pMethods->xSync(F(x)->real, flags);
    };
    self->io_.xFileSize = [](sqlite3_file* x, sqlite3_int64* s) { return F(x)->real->pMethods->xFileSize(F(x)->real, s); };
    self->io_.xLock = [](sqlite3_file* x, int l) { return F(x)->real->pMethods->xLock(F(x)->real, l); };
    self->io_.xUnlock = [](sqlite3_file* x, int l) { return F(x)->real->pMethods->xUnlock(F(x)->real, l); };
    self->io_.xCheckReservedLock = [](sqlite3_file* x, int* r) {
      return F(x)->real->pMethods->xCheckReservedLock(F(x)->real, r);
    };
    self->io_.xFileControl = [](sqlite3_file* x, int op, void* a) {
      return F(x)->real->pMethods->xFileControl(F(x)->real, op, a);
    };
    self->io_.xSectorSize = [](sqlite3_file* x) { return F(x)->real->pMethods->xSectorSize(F(x)->real); };
    self->io_.xDeviceCharacteristics = [](sqlite3_file* x) {
      return F(x)->real->pMethods->xDeviceCharacteristics(F(x)->real);
    };
    if (self->io_.iVersion >= 2) {
      self->io_.xShmMap = [](sqlite3_file* x, int pg, int sz, int ext, void volatile** p) {
        return F(x)->real->pMethods->xShmMap(F(x)->real, pg, sz, ext, p);
      };
      self->io_.xShmLock = [](sqlite3_file* x, int o, int n, int fl) {
        return F(x)->real->pMethods->xShmLock(F(x)->real, o, n, fl);
      };
      self->io_.xShmBarrier = [](sqlite3_file* x) { F(x)->real->pMethods->xShmBarrier(F(x)->real); };
      self->io_.xShmUnmap = [](sqlite3_file* x, int d) { return F(x)->real->pMethods->xShmUnmap(F(x)->real, d); };
    }
    // Memory-mapped reads would bypass the layer's view of the file; keep them off.
    if (self->io_.iVersion >= 3) self->io_.iVersion = 2;
    file->pMethods = &self->io_;
    return SQLITE_OK;
  }

  sqlite3_vfs* real_ = nullptr;
  sqlite3_vfs vfs_{};
  sqlite3_io_methods io_{};
  Plan plan_;
  std::atomic<long> writes_{0};
};
