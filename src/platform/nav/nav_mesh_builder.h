#pragma once
// Turns triangle soup into a Detour navigation mesh with Recast.

#include <string>
#include <vector>

#include "platform/engine/mathf.h"

class dtNavMesh;

namespace roost {

struct NavMeshSettings;

// Null (with the reason in `error`) when nothing walkable comes out.
dtNavMesh* BuildNavMesh(const std::vector<vec3>& vertices, const std::vector<int>& triangles, const NavMeshSettings& s,
                        int& polygons, std::string& error);

}  // namespace roost
