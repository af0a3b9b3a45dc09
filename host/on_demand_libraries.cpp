// The BLAS, LAPACK, GLX and TBB entry points that OpenCV core refers to, for a program that links
// OpenCV core and imgproc from their static archives (kestralon-pictures). Each forwards to the
// system library, loaded on the first call: OpenCV hands only large matrices (about 25 rows and
// more) to LAPACK and BLAS, reaches GLX only for OpenGL interop and TBB only for a parallel loop
// on more than one thread, so a picture command, whose OpenCV runs on one thread, never loads
// OpenBLAS, gfortran, the X11 chain, TBB or the shared C++ library TBB needs, whose loading and
// relocation cost more than the detection itself. A library that cannot be loaded ends the
// program with one line on stderr, as the dynamic loader would have at start.
//
// LAPACK takes Fortran arguments: every argument by pointer, and for each character argument a
// hidden length after the others. Callers built for an older LAPACK pass no length; forwarding
// the unused slot is harmless, as a length of one is what the routines assume.
#include <dlfcn.h>

#include <oneapi/tbb/cache_aligned_allocator.h>
#include <oneapi/tbb/task_arena.h>
#include <oneapi/tbb/task_group.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>

namespace {

void* OpenLibrary(const char* name) {
  void* handle = dlopen(name, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    std::fprintf(stderr, "kestralon: cannot load %s: %s\n", name, dlerror());
    std::fflush(stderr);
    std::_Exit(2);
  }
  return handle;
}

void* Lapack() {
  static void* const handle = OpenLibrary("liblapack.so.3");
  return handle;
}

void* Blas() {
  static void* const handle = OpenLibrary("libblas.so.3");
  return handle;
}

void* Glx() {
  static void* const handle = OpenLibrary("libGLX.so.0");
  return handle;
}

void* Tbb() {
  static void* const handle = OpenLibrary("libtbb.so.12");
  return handle;
}

template <typename Fn>
Fn* Resolve(void* library, const char* name) {
  void* symbol = dlsym(library, name);
  if (symbol == nullptr) {
    std::fprintf(stderr, "kestralon: the system library lacks %s\n", name);
    std::fflush(stderr);
    std::_Exit(2);
  }
  return reinterpret_cast<Fn*>(symbol);
}

using Len = std::size_t;  // hidden Fortran length of a character argument

}  // namespace

// Each forwarder resolves its target once (thread-safe static initialisation) and calls it with
// the arguments it was given.
#define KESTRALON_FORWARD(library, name, params, args)       \
  extern "C" void name params {                              \
    using Fn = void params;                                  \
    static Fn* const target = Resolve<Fn>(library(), #name); \
    target args;                                             \
  }

// LU, Cholesky, SVD and least squares: the routines of OpenCV's LAPACK layer, in both precisions.
#define KESTRALON_LAPACK(p, T)                                                                                         \
  KESTRALON_FORWARD(Lapack, p##gesv_, (int* n, int* nrhs, T* a, int* lda, int* ipiv, T* b, int* ldb, int* info),       \
                    (n, nrhs, a, lda, ipiv, b, ldb, info))                                                             \
  KESTRALON_FORWARD(Lapack, p##getrf_, (int* m, int* n, T* a, int* lda, int* ipiv, int* info),                         \
                    (m, n, a, lda, ipiv, info))                                                                        \
  KESTRALON_FORWARD(Lapack, p##posv_,                                                                                  \
                    (char* uplo, int* n, int* nrhs, T* a, int* lda, T* b, int* ldb, int* info, Len l),                 \
                    (uplo, n, nrhs, a, lda, b, ldb, info, l))                                                          \
  KESTRALON_FORWARD(Lapack, p##potrf_, (char* uplo, int* n, T* a, int* lda, int* info, Len l),                         \
                    (uplo, n, a, lda, info, l))                                                                        \
  KESTRALON_FORWARD(Lapack, p##gesdd_,                                                                                 \
                    (char* jobz, int* m, int* n, T* a, int* lda, T* s, T* u, int* ldu, T* vt, int* ldvt, T* work,      \
                     int* lwork, int* iwork, int* info, Len l),                                                        \
                    (jobz, m, n, a, lda, s, u, ldu, vt, ldvt, work, lwork, iwork, info, l))                            \
  KESTRALON_FORWARD(                                                                                                   \
      Lapack, p##gels_,                                                                                                \
      (char* trans, int* m, int* n, int* nrhs, T* a, int* lda, T* b, int* ldb, T* work, int* lwork, int* info, Len l), \
      (trans, m, n, nrhs, a, lda, b, ldb, work, lwork, info, l))                                                       \
  KESTRALON_FORWARD(Lapack, p##geqrf_, (int* m, int* n, T* a, int* lda, T* tau, T* work, int* lwork, int* info),       \
                    (m, n, a, lda, tau, work, lwork, info))

KESTRALON_LAPACK(s, float)
KESTRALON_LAPACK(d, double)

// CBLAS matrix products (the enums are passed as int). Real ones take scalars by value, complex
// ones by pointer.
#define KESTRALON_GEMM(name, S, T)                                                                                     \
  KESTRALON_FORWARD(Blas, name,                                                                                        \
                    (int order, int transA, int transB, int m, int n, int k, S alpha, const T* a, int lda, const T* b, \
                     int ldb, S beta, T* c, int ldc),                                                                  \
                    (order, transA, transB, m, n, k, alpha, a, lda, b, ldb, beta, c, ldc))

KESTRALON_GEMM(cblas_sgemm, float, float)
KESTRALON_GEMM(cblas_dgemm, double, double)
KESTRALON_GEMM(cblas_cgemm, const void*, void)
KESTRALON_GEMM(cblas_zgemm, const void*, void)

// GLX, for OpenCV's OpenGL interop.
extern "C" void* glXGetCurrentContext() {
  using Fn = void*();
  static Fn* const target = Resolve<Fn>(Glx(), "glXGetCurrentContext");
  return target();
}

extern "C" void* glXGetCurrentDisplay() {
  using Fn = void*();
  static Fn* const target = Resolve<Fn>(Glx(), "glXGetCurrentDisplay");
  return target();
}

extern "C" void (*glXGetProcAddressARB(const unsigned char* name))() {
  using Fn = void (*(const unsigned char*))();
  static Fn* const target = Resolve<Fn>(Glx(), "glXGetProcAddressARB");
  return target(name);
}

// TBB's scheduler entry points, C++ functions resolved by their mangled names: the task arena and
// task group of OpenCV's parallel loop, the tasks it spawns and waits for, and their memory.
#define KESTRALON_FORWARD_TBB(ret, name, mangled, params, args)                \
  ret name params {                                                            \
    using Fn = ret params;                                                     \
    static Fn* const target = Resolve<Fn>(Tbb(), "_ZN3tbb6detail2r1" mangled); \
    return target args;                                                        \
  }

namespace tbb::detail::r1 {

KESTRALON_FORWARD_TBB(void, initialize, "10initializeERNS0_2d115task_arena_baseE", (d1::task_arena_base & a), (a))
KESTRALON_FORWARD_TBB(void, terminate, "9terminateERNS0_2d115task_arena_baseE", (d1::task_arena_base & a), (a))
KESTRALON_FORWARD_TBB(void, execute, "7executeERNS0_2d115task_arena_baseERNS2_13delegate_baseE",
                      (d1::task_arena_base & a, d1::delegate_base& d), (a, d))
KESTRALON_FORWARD_TBB(int, max_concurrency, "15max_concurrencyEPKNS0_2d115task_arena_baseE",
                      (const d1::task_arena_base* a), (a))
KESTRALON_FORWARD_TBB(void, initialize, "10initializeERNS0_2d118task_group_contextE", (d1::task_group_context & c), (c))
KESTRALON_FORWARD_TBB(void, destroy, "7destroyERNS0_2d118task_group_contextE", (d1::task_group_context & c), (c))
KESTRALON_FORWARD_TBB(void, reset, "5resetERNS0_2d118task_group_contextE", (d1::task_group_context & c), (c))
KESTRALON_FORWARD_TBB(bool, is_group_execution_cancelled,
                      "28is_group_execution_cancelledERNS0_2d118task_group_contextE", (d1::task_group_context & c), (c))
KESTRALON_FORWARD_TBB(void, spawn, "5spawnERNS0_2d14taskERNS2_18task_group_contextE",
                      (d1::task & t, d1::task_group_context& c), (t, c))
KESTRALON_FORWARD_TBB(void, execute_and_wait,
                      "16execute_and_waitERNS0_2d14taskERNS2_18task_group_contextERNS2_12wait_contextES6_",
                      (d1::task & t, d1::task_group_context& tc, d1::wait_context& w, d1::task_group_context& wc),
                      (t, tc, w, wc))
KESTRALON_FORWARD_TBB(void, wait, "4waitERNS0_2d112wait_contextERNS2_18task_group_contextE",
                      (d1::wait_context & w, d1::task_group_context& c), (w, c))
KESTRALON_FORWARD_TBB(void, notify_waiters, "14notify_waitersEm", (std::uintptr_t wait_context), (wait_context))
KESTRALON_FORWARD_TBB(d1::slot_id, execution_slot, "14execution_slotEPKNS0_2d114execution_dataE",
                      (const d1::execution_data* e), (e))
KESTRALON_FORWARD_TBB(void*, allocate, "8allocateERPNS0_2d117small_object_poolEm",
                      (d1::small_object_pool * &pool, std::size_t bytes), (pool, bytes))
KESTRALON_FORWARD_TBB(void*, allocate, "8allocateERPNS0_2d117small_object_poolEmRKNS2_14execution_dataE",
                      (d1::small_object_pool * &pool, std::size_t bytes, const d1::execution_data& e), (pool, bytes, e))
KESTRALON_FORWARD_TBB(void, deallocate, "10deallocateERNS0_2d117small_object_poolEPvmRKNS2_14execution_dataE",
                      (d1::small_object_pool & pool, void* p, std::size_t bytes, const d1::execution_data& e),
                      (pool, p, bytes, e))
KESTRALON_FORWARD_TBB(void, cache_aligned_deallocate, "24cache_aligned_deallocateEPv", (void* p), (p))

}  // namespace tbb::detail::r1
