# Refuses an include against the direction of the layers, before anything is
# compiled. Run by the build (see the root CMakeLists.txt) as
#   cmake -DSOURCE_DIR=<tree> -P cmake/CheckLayers.cmake
#
# Each folder lists the headers it may include, as path prefixes. A prefix
# ending in "/" admits a whole folder; a full path admits one header, where
# the design ties a lower layer to one header of a higher one:
#   - a body is a drawable and carries the shared textures
#     (render/Drawable.h, render/StartupState.h);
#   - a shape is a transform (render/Transform.h);
#   - a body owns its shapes and the contact response runs their pair tests,
#     so dynamics and shapes use each other;
#   - a drawable reads its world's draw tuning and shared geometry
#     (render/Drawable.cpp alone may include world/World.h).
# Only the SDL host may include SDL or Dear ImGui, and only the headless host
# EGL.

set(core dynamics/ shapes/ render/ world/)
set(allowed_dynamics dynamics/ shapes/ render/Drawable.h render/Transform.h render/StartupState.h)
set(allowed_shapes shapes/ dynamics/ render/Transform.h)
set(allowed_render render/ dynamics/ shapes/)
set(allowed_render_Drawable.cpp world/World.h)
set(allowed_world ${core})
set(allowed_app ${core} app/)
set(allowed_tools ${core} app/ tools/ BallDrop.h)

set(violations "")
foreach(layer dynamics shapes render world app tools)
  file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/${layer}/*.cpp ${SOURCE_DIR}/${layer}/*.h)
  foreach(file ${files})
    get_filename_component(name ${file} NAME)
    string(REPLACE "/" "_" layer_key ${layer})
    set(allowed ${allowed_${layer_key}} ${allowed_${layer_key}_${name}})
    file(STRINGS ${SOURCE_DIR}/${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    foreach(line ${lines})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]*)[>\"].*$" "\\1" header "${line}")
      if(line MATCHES "<")
        # System headers: the toolkits stay in their hosts.
        if(header MATCHES "^(SDL|imgui)" AND NOT file MATCHES "^app/sdl/")
          list(APPEND violations "${file} includes <${header}>: only app/sdl/ may use SDL or Dear ImGui")
        elseif(header MATCHES "^EGL/" AND NOT file MATCHES "^app/headless/")
          list(APPEND violations "${file} includes <${header}>: only app/headless/ may use EGL")
        endif()
        continue()
      endif()
      if(header MATCHES "^app/sdl/" AND NOT file MATCHES "^app/")
        list(APPEND violations "${file} includes \"${header}\": only app/ may use the SDL host")
        continue()
      endif()
      set(ok FALSE)
      foreach(prefix ${allowed})
        string(FIND "${header}" "${prefix}" at)
        if(at EQUAL 0)
          set(ok TRUE)
          break()
        endif()
      endforeach()
      if(NOT ok)
        string(REPLACE ";" ", " allowed_text "${allowed}")
        list(APPEND violations
          "${file} includes \"${header}\": ${layer}/ may include only ${allowed_text}")
      endif()
    endforeach()
  endforeach()
endforeach()

if(violations)
  list(JOIN violations "\n  " text)
  message(FATAL_ERROR "Include against the layers (docs/ARCHITECTURE.md, \"Layers\"):\n  ${text}")
endif()
