-- Message sends: a counter class as a metatable, one method call and one
-- field read per turn. The argument is the number of turns.
local Counter = {}
Counter.__index = Counter

function Counter.new(step)
  return setmetatable({total = 0, step = step}, Counter)
end

function Counter:add(x)
  self.total = (self.total + x * self.step) % 1000003
  return self
end

local n = tonumber(arg[1])
local o = Counter.new(7)
local s = 0
for i = 1, n do
  o:add(i)
  s = (s + o.total) % 1000003
end
print(o.total .. " " .. s)
