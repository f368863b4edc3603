/*
 * Forward declarations for code that needs these types by name only.
 */
#pragma once

namespace engine {

class Transform;
class RectTransform;
class Rigidbody;
class Collider;
class Animator;
class Camera;
class Canvas;
class AudioSource;
class AudioClip;
class GameObject;

}  // namespace engine
