#pragma once

#include <geos_c.h>

#include <memory>
#include <vector>

#include "sky/geo.hpp"

// A thin owner of the GEOS context and its geometries for the polygon work of the maps: the union
// of shadow footprints and the clipping of rings at the date line.
namespace corvane::sky {

struct PlanePoint {
    double x = 0, y = 0;
};
using PlaneRing = std::vector<PlanePoint>;
// Outer ring first, then holes; not closed (the first point is not repeated).
using PlanePolygon = std::vector<PlaneRing>;

class GeosContext {
  public:
    GeosContext();
    ~GeosContext();
    GeosContext(const GeosContext&) = delete;
    GeosContext& operator=(const GeosContext&) = delete;

    GEOSContextHandle_t Handle() const { return handle_; }

    struct Deleter {
        GEOSContextHandle_t handle;
        void operator()(GEOSGeometry* g) const { GEOSGeom_destroy_r(handle, g); }
    };
    using Geometry = std::unique_ptr<GEOSGeometry, Deleter>;

    Geometry Own(GEOSGeometry* g) const;
    // A valid polygon from one ring (self-touching rings are mended).
    Geometry Polygon(const PlaneRing& ring) const;
    Geometry Polygon(const PlanePolygon& rings) const;
    // The union of many polygons.
    Geometry Union(std::vector<Geometry> parts) const;
    // The polygons of a (multi)polygon result.
    std::vector<PlanePolygon> Polygons(const GEOSGeometry* g) const;
    // The part of a polygon inside a rectangle.
    std::vector<PlanePolygon> Clip(const GEOSGeometry* g, double xmin, double ymin, double xmax,
                                   double ymax) const;
    bool Contains(const GEOSGeometry* g, PlanePoint p) const;

  private:
    GEOSContextHandle_t handle_;
};

}  // namespace corvane::sky
