#pragma once

#include <string>

namespace velmora {

// The build's compiler and library versions, fixed at compile time, e.g.
// "GCC 12.2.0; libstdc++ 12 (20220819); nlohmann_json 3.11.2; {fmt} 9.1.0; oneTBB 2021.8".
// Never empty.
const std::string& runtime_version();

}  // namespace velmora
