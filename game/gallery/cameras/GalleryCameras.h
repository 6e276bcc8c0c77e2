#pragma once
// The cameras scene's kinds of camera, its follow camera over them and its camera manager.
#include "framework/camera/BaseCamera.h"
#include "framework/camera/BaseCameraManager.h"

#include <boost/describe/class.hpp>
#include <boost/describe/enum.hpp>

enum class GalleryCameraKind { Overview, FollowRed, FollowBlue, Orbit, Blend };
BOOST_DESCRIBE_ENUM(GalleryCameraKind, Overview, FollowRed, FollowBlue, Orbit, Blend)

class GalleryCamera : public Tovik::BaseCamera<GalleryCameraKind> {
    BL_COMPONENT(GalleryCamera)
    BOOST_DESCRIBE_CLASS(GalleryCamera, (Tovik::BaseCamera<GalleryCameraKind>), (), (), ())
};

// Collects the cameras on its first frame, when every camera of the scene has been created.
class GalleryCameraManager : public Tovik::BaseCameraManager<GalleryCameraKind> {
    BL_COMPONENT(GalleryCameraManager)
public:
    void start() override { initialize(); }
    BOOST_DESCRIBE_CLASS(GalleryCameraManager, (), (), (), ())
};
