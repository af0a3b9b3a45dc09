// The BLAS, LAPACK and GLX entry points that OpenCV core refers to, for a program that links
// OpenCV core and imgproc from their static archives (kestralon-pictures). Each forwards to the
// system library, loaded on the first call: OpenCV hands only large matrices (about 25 rows and
// more) to LAPACK and BLAS and reaches GLX only for OpenGL interop, so a picture command never
// loads OpenBLAS, gfortran or the X11 chain, whose loading and relocation cost more than the
// detection itself. A library that cannot be loaded ends the program with one line on stderr,
// as the dynamic loader would have at start.
//
// LAPACK takes Fortran arguments: every argument by pointer, and for each character argument a
// hidden length after the others. Callers built for an older LAPACK pass no length; forwarding
// the unused slot is harmless, as a length of one is what the routines assume.
#include <dlfcn.h>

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
