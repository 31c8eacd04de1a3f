#pragma once
// Contacts of convex hulls (the 3D objects) with hulls and boxes, found by a distance search
// that starts where the last step's ended.
//
// Bullet's own convex pair test starts every step from scratch, and runs two searches (one for
// overlap, one for the distance) of up to a dozen rounds each, for every pair whose bounds
// touch: in a pile of objects that was half of a step. Pieces in a pile barely move from one
// step to the next, so the closest points of a pair are nearly last step's: this test asks
// Bullet's other distance search (btGjkEpaSolver2, the one its penetration solver uses) once,
// from last step's separating direction, and adds the contact exactly as Bullet's test would
// (surface distance, normal from the second shape to the first, the point on the second). A
// pair found apart is not searched again until the two have moved as far as the gap. When
// the cores overlap (a piece pressed deeper than its margin) or the search fails, it hands the
// step to Bullet's own test, which then also finds the penetration.

#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>

class btDefaultCollisionConfiguration;

namespace engine {

// The pool element the test's algorithm needs (btDefaultCollisionConstructionInfo's
// m_customCollisionAlgorithmMaxElementSize).
int WarmConvexContactBytes();

// Registers the test for hull–hull and hull–box pairs with `dispatcher`. Does nothing (Bullet's
// test stays) when the configuration's algorithm pool cannot hold it.
void RegisterWarmConvexContacts(btCollisionDispatcher& dispatcher,
                                btDefaultCollisionConfiguration& config);

}  // namespace engine
