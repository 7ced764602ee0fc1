#include "sky/geos_handle.hpp"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "timecore/error.hpp"

namespace corvane::sky {

namespace {

void Ignore(const char*, void*) {}

GEOSCoordSequence* Sequence(GEOSContextHandle_t h, const PlaneRing& ring) {
    const auto n = static_cast<unsigned>(ring.size());
    GEOSCoordSequence* seq = GEOSCoordSeq_create_r(h, n + 1, 2);
    for (unsigned k = 0; k <= n; ++k) {
        const PlanePoint& p = ring[k % n];
        GEOSCoordSeq_setXY_r(h, seq, k, p.x, p.y);
    }
    return seq;
}

PlaneRing RingOf(GEOSContextHandle_t h, const GEOSGeometry* ring) {
    const GEOSCoordSequence* seq = GEOSGeom_getCoordSeq_r(h, ring);
    unsigned n = 0;
    GEOSCoordSeq_getSize_r(h, seq, &n);
    PlaneRing out;
    // The last point repeats the first.
    for (unsigned k = 0; k + 1 < n; ++k) {
        PlanePoint p;
        GEOSCoordSeq_getXY_r(h, seq, k, &p.x, &p.y);
        out.push_back(p);
    }
    return out;
}

}  // namespace

GeosContext::GeosContext() : handle_(GEOS_init_r()) {
    if (handle_ == nullptr) throw Error("The geometry engine (GEOS) could not start");
    GEOSContext_setNoticeMessageHandler_r(handle_, Ignore, nullptr);
    GEOSContext_setErrorMessageHandler_r(handle_, Ignore, nullptr);
}

GeosContext::~GeosContext() {
    GEOS_finish_r(handle_);
}

GeosContext::Geometry GeosContext::Own(GEOSGeometry* g) const {
    if (g == nullptr) throw Error("The geometry engine (GEOS) failed on an eclipse region");
    return Geometry(g, Deleter{handle_});
}

GeosContext::Geometry GeosContext::Polygon(const PlaneRing& ring) const {
    return Polygon(PlanePolygon{ring});
}

GeosContext::Geometry GeosContext::Polygon(const PlanePolygon& rings) const {
    std::vector<GEOSGeometry*> holes;
    GEOSGeometry* shell = GEOSGeom_createLinearRing_r(handle_, Sequence(handle_, rings.front()));
    for (std::size_t k = 1; k < rings.size(); ++k) {
        if (rings[k].size() >= 3)
            holes.push_back(GEOSGeom_createLinearRing_r(handle_, Sequence(handle_, rings[k])));
    }
    Geometry polygon =
        Own(GEOSGeom_createPolygon_r(handle_, shell, holes.data(), static_cast<unsigned>(holes.size())));
    if (GEOSisValid_r(handle_, polygon.get()) == 1) return polygon;
    // A ring that touches itself (a footprint folded at the Earth's limb): a zero buffer mends it.
    return Own(GEOSBuffer_r(handle_, polygon.get(), 0.0, 8));
}

GeosContext::Geometry GeosContext::Union(std::vector<Geometry> parts) const {
    std::vector<GEOSGeometry*> raw;
    raw.reserve(parts.size());
    for (Geometry& g : parts) raw.push_back(g.release());
    Geometry collection = Own(GEOSGeom_createCollection_r(handle_, GEOS_GEOMETRYCOLLECTION, raw.data(),
                                                          static_cast<unsigned>(raw.size())));
    return Own(GEOSUnaryUnion_r(handle_, collection.get()));
}

std::vector<PlanePolygon> GeosContext::Polygons(const GEOSGeometry* g) const {
    std::vector<PlanePolygon> out;
    const int type = GEOSGeomTypeId_r(handle_, g);
    if (type == GEOS_POLYGON) {
        if (GEOSisEmpty_r(handle_, g) == 1) return out;
        PlanePolygon polygon{RingOf(handle_, GEOSGetExteriorRing_r(handle_, g))};
        const int holes = GEOSGetNumInteriorRings_r(handle_, g);
        for (int k = 0; k < holes; ++k)
            polygon.push_back(RingOf(handle_, GEOSGetInteriorRingN_r(handle_, g, k)));
        out.push_back(std::move(polygon));
    } else if (type == GEOS_MULTIPOLYGON || type == GEOS_GEOMETRYCOLLECTION) {
        const int n = GEOSGetNumGeometries_r(handle_, g);
        for (int k = 0; k < n; ++k) {
            for (PlanePolygon& p : Polygons(GEOSGetGeometryN_r(handle_, g, k))) out.push_back(std::move(p));
        }
    }
    return out;
}

std::vector<PlanePolygon> GeosContext::Clip(const GEOSGeometry* g, double xmin, double ymin, double xmax,
                                            double ymax) const {
    Geometry clipped = Own(GEOSClipByRect_r(handle_, g, xmin, ymin, xmax, ymax));
    return Polygons(clipped.get());
}

bool GeosContext::Contains(const GEOSGeometry* g, PlanePoint p) const {
    Geometry point = Own(GEOSGeom_createPointFromXY_r(handle_, p.x, p.y));
    return GEOSContains_r(handle_, g, point.get()) == 1;
}

}  // namespace corvane::sky
