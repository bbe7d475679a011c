/*
 * Runs the Recast steps from triangles to a packed, single-tile Detour mesh. The geometry is
 * rasterised into a grid of cells, filtered and shrunk to where the agent fits, then split into
 * regions, contours, polygons and height detail. Each step reads the result of an earlier one, so
 * their order is fixed. A failing step sets the error text and returns null, and the smart
 * pointers free whatever was built so far.
 */
#include "platform/nav/nav_mesh_builder.h"

#include <cmath>
#include <cstring>
#include <memory>

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include "platform/nav/nav_impl.h"
#include "platform/nav/nav_mesh_world.h"

namespace roost {

namespace {
// Lets unique_ptr release Recast objects through their own free functions, so that each early
// return below cleans up.
template <class T, void (*Free)(T*)>
struct Freer {
  void operator()(T* p) const { Free(p); }
};
using Heightfield = std::unique_ptr<rcHeightfield, Freer<rcHeightfield, rcFreeHeightField>>;
using Compact = std::unique_ptr<rcCompactHeightfield, Freer<rcCompactHeightfield, rcFreeCompactHeightfield>>;
using Contours = std::unique_ptr<rcContourSet, Freer<rcContourSet, rcFreeContourSet>>;
using PolyMesh = std::unique_ptr<rcPolyMesh, Freer<rcPolyMesh, rcFreePolyMesh>>;
using Detail = std::unique_ptr<rcPolyMeshDetail, Freer<rcPolyMeshDetail, rcFreePolyMeshDetail>>;
}  // namespace

dtNavMesh* BuildNavMesh(const std::vector<vec3>& vertices, const std::vector<int>& triangles, const NavMeshSettings& s,
                        int& polygons, std::string& error) {
  polygons = 0;
  const int nv = static_cast<int>(vertices.size()), nt = static_cast<int>(triangles.size() / 3);
  if (nv == 0 || nt == 0) return error = "no static geometry to walk on", nullptr;
  // Reads the vectors as one flat float array, which requires vec3 to be exactly three packed
  // floats.
  const float* verts = &vertices[0].x;
  const int* tris = triangles.data();

  rcContext rc(false);
  rcConfig cfg;
  std::memset(&cfg, 0, sizeof cfg);
  cfg.cs = std::max(0.05f, s.cellSize);
  cfg.ch = std::max(0.05f, s.cellHeight);
  cfg.walkableSlopeAngle = s.maxSlope;
  // Recast wants these limits in whole cells, rounded toward the stricter side. With 0.2 cells, a
  // height of 1.7 becomes 9 cells, a radius of 0.5 becomes 3, and a climb of 0.5 becomes only 2.
  cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
  cfg.walkableClimb = static_cast<int>(std::floor(s.maxClimb / cfg.ch));
  cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
  cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
  cfg.maxSimplificationError = 1.3f;
  // Areas count cells, not world units: 64 cells of 0.2 by 0.2 cover 2.56 square units. Isolated
  // regions smaller than that are dropped.
  cfg.minRegionArea = 8 * 8;
  cfg.mergeRegionArea = 20 * 20;
  cfg.maxVertsPerPoly = 6;
  cfg.detailSampleDist = cfg.cs * 6.0f;
  cfg.detailSampleMaxError = cfg.ch;
  rcCalcBounds(verts, nv, cfg.bmin, cfg.bmax);
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
  // Bounds the memory and time of a build. With 0.2 cells the limit is reached at about 800 by 800
  // units.
  if (cfg.width <= 0 || cfg.height <= 0 || static_cast<long>(cfg.width) * cfg.height > 16000000L)
    return error = "walkable area too large for the cell size", nullptr;

  Heightfield hf(rcAllocHeightfield());
  if (!hf || !rcCreateHeightfield(&rc, *hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
    return error = "out of memory for the height field", nullptr;
  // Zero means not walkable; the next call marks only the triangles within the slope limit.
  std::vector<unsigned char> areas(nt, 0);
  rcMarkWalkableTriangles(&rc, cfg.walkableSlopeAngle, verts, nv, tris, nt, areas.data());
  if (!rcRasterizeTriangles(&rc, verts, nv, tris, areas.data(), nt, *hf, cfg.walkableClimb))
    return error = "could not rasterise the geometry", nullptr;
  // The filters must run before compaction, which keeps only the spans still marked walkable.
  rcFilterLowHangingWalkableObstacles(&rc, cfg.walkableClimb, *hf);
  rcFilterLedgeSpans(&rc, cfg.walkableHeight, cfg.walkableClimb, *hf);
  rcFilterWalkableLowHeightSpans(&rc, cfg.walkableHeight, *hf);

  Compact chf(rcAllocCompactHeightfield());
  if (!chf || !rcBuildCompactHeightfield(&rc, cfg.walkableHeight, cfg.walkableClimb, *hf, *chf))
    return error = "could not compact the height field", nullptr;
  hf.reset();
  // Eroding by the agent's radius lets later queries treat the agent as a point. The distance
  // field must exist before the regions are grown from it.
  if (!rcErodeWalkableArea(&rc, cfg.walkableRadius, *chf) || !rcBuildDistanceField(&rc, *chf) ||
      !rcBuildRegions(&rc, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea))
    return error = "could not build walkable regions", nullptr;
  Contours cset(rcAllocContourSet());
  if (!cset || !rcBuildContours(&rc, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset))
    return error = "could not trace contours", nullptr;
  PolyMesh pmesh(rcAllocPolyMesh());
  if (!pmesh || !rcBuildPolyMesh(&rc, *cset, cfg.maxVertsPerPoly, *pmesh))
    return error = "could not build polygons", nullptr;
  Detail dmesh(rcAllocPolyMeshDetail());
  if (!dmesh || !rcBuildPolyMeshDetail(&rc, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh))
    return error = "could not build the detail mesh", nullptr;
  if (pmesh->npolys == 0) return error = "nothing walkable in the geometry", nullptr;
  // Query filters select polygons by flag, so one left without kWalkFlag would never be found by
  // the world's filter.
  for (int i = 0; i < pmesh->npolys; ++i) {
    if (pmesh->areas[i] == RC_WALKABLE_AREA) pmesh->flags[i] = nav_detail::kWalkFlag;
  }

  dtNavMeshCreateParams p;
  std::memset(&p, 0, sizeof p);
  p.verts = pmesh->verts;
  p.vertCount = pmesh->nverts;
  p.polys = pmesh->polys;
  p.polyAreas = pmesh->areas;
  p.polyFlags = pmesh->flags;
  p.polyCount = pmesh->npolys;
  p.nvp = pmesh->nvp;
  p.detailMeshes = dmesh->meshes;
  p.detailVerts = dmesh->verts;
  p.detailVertsCount = dmesh->nverts;
  p.detailTris = dmesh->tris;
  p.detailTriCount = dmesh->ntris;
  // Detour takes these three in world units, unlike the cell counts in cfg.
  p.walkableHeight = s.agentHeight;
  p.walkableRadius = s.agentRadius;
  p.walkableClimb = s.maxClimb;
  rcVcopy(p.bmin, pmesh->bmin);
  rcVcopy(p.bmax, pmesh->bmax);
  p.cs = cfg.cs;
  p.ch = cfg.ch;
  p.buildBvTree = true;
  unsigned char* data = nullptr;
  int size = 0;
  if (!dtCreateNavMeshData(&p, &data, &size)) return error = "could not pack the navigation mesh", nullptr;
  dtNavMesh* mesh = dtAllocNavMesh();
  // With DT_TILE_FREE_DATA a successful init hands data over to the mesh, which frees it together
  // with the tile.
  if (!mesh || dtStatusFailed(mesh->init(data, size, DT_TILE_FREE_DATA))) {
    dtFree(data);
    dtFreeNavMesh(mesh);
    return error = "could not load the navigation mesh", nullptr;
  }
  polygons = pmesh->npolys;
  return mesh;
}

}  // namespace roost
