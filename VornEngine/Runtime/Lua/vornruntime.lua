-- Base scripts of the binding runtime, run once when the script state starts
-- (before the entry scripts). They define the value types the host converts
-- to and from (Vector2, Vector3, Vector4, Color, Quaternion), the Event
-- helper, the frame beats the looper fires (Beat) and script routines (Routine).
require "vector2"
require "vector3"
require "vector4"
require "color"
require "quaternion"
require "event"
require "beat"
require "routine"
