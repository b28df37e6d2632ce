# The plug-in: processor, session and presets, editor and updater on JUCE 8.
if(NOT EXISTS "${TINDREL_JUCE_DIR}/CMakeLists.txt")
    message(FATAL_ERROR "No JUCE at ${TINDREL_JUCE_DIR}: run scripts/setup.sh or pass -DTINDREL_JUCE_DIR=")
endif()
add_subdirectory("${TINDREL_JUCE_DIR}" "${CMAKE_BINARY_DIR}/juce" EXCLUDE_FROM_ALL)

file(GLOB_RECURSE TINDREL_APP_SOURCES CONFIGURE_DEPENDS
    "${PROJECT_SOURCE_DIR}/source/session/*.cpp"
    "${PROJECT_SOURCE_DIR}/source/plugin/*.cpp"
    "${PROJECT_SOURCE_DIR}/source/ui/*.cpp"
    "${PROJECT_SOURCE_DIR}/source/update/*.cpp")

set(TINDREL_SITE_URL "" CACHE STRING "The maker's web site (opened from the about card)")
set(TINDREL_HELP_PAGE_URL "" CACHE STRING "The product's help page")
set(TINDREL_API_BASE_URL "" CACHE STRING "Base address of the version service")
set(TINDREL_DEFAULT_DISK_IMAGE_URL "" CACHE STRING "Fallback disk-image download address")
set(TINDREL_DEFAULT_INSTALLER_PACKAGE_URL "" CACHE STRING "Fallback installer-package download address")

# Our sources and the JUCE modules, shared by the plug-in and the test programs.
add_library(tindrel_app INTERFACE)
target_sources(tindrel_app INTERFACE ${TINDREL_APP_SOURCES})
target_include_directories(tindrel_app INTERFACE "${PROJECT_SOURCE_DIR}/source")
target_compile_definitions(tindrel_app INTERFACE
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=1
    JUCE_USE_FLAC=0
    JUCE_USE_OGGVORBIS=0
    JUCE_USE_MP3AUDIOFORMAT=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0
    JUCE_VST3_CAN_REPLACE_VST2=0
    JUCE_SILENCE_XCODE_15_LINKER_WARNING=1
    TINDREL_VERSION_STRING="${PROJECT_VERSION}"
    TINDREL_SITE_URL="${TINDREL_SITE_URL}"
    TINDREL_HELP_PAGE_URL="${TINDREL_HELP_PAGE_URL}"
    TINDREL_API_BASE_URL="${TINDREL_API_BASE_URL}"
    TINDREL_DEFAULT_DISK_IMAGE_URL="${TINDREL_DEFAULT_DISK_IMAGE_URL}"
    TINDREL_DEFAULT_INSTALLER_PACKAGE_URL="${TINDREL_DEFAULT_INSTALLER_PACKAGE_URL}")
target_link_libraries(tindrel_app INTERFACE
    tindrel_dsp
    juce::juce_audio_utils
    juce::juce_audio_formats
    juce::juce_audio_processors
    juce::juce_gui_extra
    juce::juce_recommended_config_flags
    juce::juce_recommended_warning_flags)

# The logo lock-up and the small app icon, drawn by assets/make_images.py.
juce_add_binary_data(TindrelBinaryData
    HEADER_NAME TindrelBinaryData.h
    NAMESPACE TindrelBinaryData
    SOURCES "${PROJECT_SOURCE_DIR}/assets/LogoLockup.png" "${PROJECT_SOURCE_DIR}/assets/AppIconSmall.png")
target_link_libraries(tindrel_app INTERFACE TindrelBinaryData)

juce_add_plugin(Tindrel
    COMPANY_NAME "Orvan"
    PRODUCT_NAME "Tindrel"
    BUNDLE_ID "com.orvan.tindrel"
    PLUGIN_MANUFACTURER_CODE Orvn
    PLUGIN_CODE Tdrl
    FORMATS VST3 Standalone
    IS_SYNTH TRUE
    NEEDS_MIDI_INPUT TRUE
    NEEDS_MIDI_OUTPUT TRUE
    IS_MIDI_EFFECT FALSE
    EDITOR_WANTS_KEYBOARD_FOCUS TRUE
    VST3_CATEGORIES Instrument Synth
    NEEDS_CURL TRUE
    COPY_PLUGIN_AFTER_BUILD FALSE)
target_link_libraries(Tindrel PRIVATE tindrel_app)
