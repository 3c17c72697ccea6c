# Engine modules, lowest layer first. Each lives in src/platform/<name>.
gt_module(gt_core     src/platform/core     glm::glm nlohmann_json::nlohmann_json)
gt_module(gt_serial   src/platform/serial)
gt_module(gt_io       src/platform/io       gt_core)
gt_module(gt_prefs    src/platform/prefs    gt_core SQLite::SQLite3)
gt_module(gt_audio    src/platform/audio    gt_core gt_io OpenAL::OpenAL SDL2::SDL2)
gt_module(gt_physics  src/platform/physics  gt_core bullet)
gt_module(gt_render   src/platform/render   gt_core gt_io PkgConfig::GLES SDL2::SDL2 stb tinygltf)
