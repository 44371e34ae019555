{
  "name": "VornEngine/SequenceFrameUV",
  "renderQueue": 3000,
  "properties": [
    { "name": "_MainTex", "type": "texture", "default": "white" },
    { "name": "_Color", "type": "color", "default": [1, 1, 1, 1] },
    { "name": "_Speed", "type": "float", "default": 1 },
    { "name": "_Frames", "type": "int", "default": 1 }
  ]
}
