# One place for compiler settings: every target of the project links kvq_settings.
add_library(kvq_settings INTERFACE)
target_compile_features(kvq_settings INTERFACE cxx_std_20)
target_compile_options(kvq_settings INTERFACE -Wall -Wextra -Wnon-virtual-dtor -Woverloaded-virtual -Wcast-qual)
if(KVQ_WERROR)
  target_compile_options(kvq_settings INTERFACE -Werror)
endif()
target_compile_definitions(kvq_settings INTERFACE
  QT_NO_CAST_FROM_ASCII
  QT_NO_CAST_TO_ASCII
  QT_NO_CONTEXTLESS_CONNECT
  QT_NO_URL_CAST_FROM_STRING
  QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
  QT_NO_FOREACH
  QT_NO_CAST_FROM_BYTEARRAY
  # Qt APIs deprecated up to the oldest Qt we build with are not used.
  QT_DISABLE_DEPRECATED_BEFORE=0x060400)
if(KVQ_SANITIZE)
  target_compile_options(kvq_settings INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(kvq_settings INTERFACE -fsanitize=address,undefined)
endif()
# ThreadSanitizer for the engine's threads (the pool, the register): tools/tsan.sh builds with it
# in a folder of its own. It cannot be combined with AddressSanitizer.
option(KVQ_TSAN "Build with ThreadSanitizer (tools/tsan.sh)" OFF)
if(KVQ_TSAN)
  if(KVQ_SANITIZE OR KVQ_FUZZ)
    message(FATAL_ERROR "KVQ_TSAN cannot be combined with KVQ_SANITIZE or KVQ_FUZZ")
  endif()
  target_compile_options(kvq_settings INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
  target_link_options(kvq_settings INTERFACE -fsanitize=thread)
endif()
if(KVQ_FUZZ)
  # Every library is instrumented for coverage; only the fuzz executables link libFuzzer's main.
  target_compile_options(kvq_settings INTERFACE -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
    -fno-sanitize-recover=undefined)
  target_link_options(kvq_settings INTERFACE -fsanitize=address,undefined)
endif()
