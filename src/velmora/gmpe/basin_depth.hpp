#pragma once

namespace velmora {

// Depth to the 1.0 km/s shear-wave horizon (m) that Chiou and Youngs (2014) expect at a
// Californian site of this Vs30 (m/s): the engine's basin depth for every model, and the reference
// of Chiou and Youngs' basin term.
double california_z1pt0_m(double vs30_m_s) noexcept;

}  // namespace velmora
