# The framework-free core: session records, voices, effects, groove engine,
# generators and knob LFOs. Builds and tests without JUCE.
file(GLOB_RECURSE TINDREL_DSP_SOURCES CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/source/dsp/*.cpp")

add_library(tindrel_dsp STATIC ${TINDREL_DSP_SOURCES})
target_include_directories(tindrel_dsp PUBLIC "${PROJECT_SOURCE_DIR}/source")
target_compile_options(tindrel_dsp PRIVATE -Wall -Wextra -Wshadow -Wconversion -Wno-sign-conversion)
